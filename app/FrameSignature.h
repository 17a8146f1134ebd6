// The frame's signature: a fingerprint of every draw a frame sends to the screen (texture,
// rectangles, angle, colour and alpha, blend, clip, scale) and of the textures' contents.
// Two frames with the same signature show the same pixels, so the frame loop first walks the
// windows' drawing "dry" (every draw only signs itself; nothing reaches the renderer) and
// draws and presents the frame only when its signature differs from the one on screen. This
// needs nothing from the windows: whatever changes their look changes their draws.
//
// The draw paths that reach the renderer sign themselves while a dry walk is on and return
// before drawing. Code that changes what a texture holds (creates, frees, writes or renders
// into one) calls NoteTextureChange, which makes the next frame draw. Draws into a render
// target other than the screen happen for real also in a dry walk: they are caches, not the
// screen. Main thread only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include <SDL_rect.h>

struct SDL_Texture;

// True while the frame loop walks the drawing only to sign it.
bool IsDryFrame();
// Starts or ends a dry walk; a walk starts with an empty signature.
void BeginDryFrame();
uint64_t EndDryFrame();

// Folds bytes into the signature of the frame being walked (dry or drawn).
void SignFrame(const void* data, size_t size);
template <class T>
void SignFrameValue(const T& value) {
  SignFrame(&value, sizeof(value));
}
struct SDL_Renderer;
// Folds in the renderer's state that changes where and how a draw lands: viewport, clip,
// scale.
void SignRendererState(SDL_Renderer* renderer);
// The signature collected since the last BeginDryFrame or ResetFrameSignature.
uint64_t CurrentFrameSignature();
void ResetFrameSignature();

// A texture was made, freed, written or rendered into: its pixels may differ from what the
// screen shows, so the next frame draws.
void NoteTextureChange();
// Whatever the windows draw, the next frame draws and presents (an expose, a size or mode
// change, focus, a lost render target).
void MarkScreenDirty();
// Takes the pending "draw the next frame" flag (texture change or dirty screen) and clears it.
bool TakeScreenDirty();

// The frame's clear, put off until the first draw on the screen: a first draw that covers the
// whole screen with opaque pixels makes it needless. BeginScreenClear at the start of a drawn
// frame remembers the renderer's draw colour; every draw path that reaches the screen calls
// BeforeScreenDraw first (opaque: the draw leaves no pixel of what lies under it showing;
// dst: where it lands, in the renderer's units; null for the whole target), which answers
// whether the draw covers the whole screen with opaque pixels; EndScreenClear clears a frame
// that drew nothing.
void BeginScreenClear(SDL_Renderer* renderer);
bool BeforeScreenDraw(SDL_Renderer* renderer, bool opaque, const struct SDL_FRect* dst);
void EndScreenClear(SDL_Renderer* renderer);
// How many frames skipped their clear since start-up (tests).
uint64_t GetClearsSkipped();

// ---- drawing again only the part of the screen that changed ----
//
// Every draw that reaches the screen also leaves a record of its own: the fingerprint of what it
// signed and the window pixels it may touch (its box after viewport, scale and turn, cut by its
// clip). Two frames whose records agree outside some area show the same pixels outside it, so a
// frame can keep the last frame's pixels in a screen-sized texture and draw only that area again,
// with every draw clipped to it.
struct TScreenDraw {
  uint64_t hash = 0;
  // In window pixels; empty when the draw can touch no pixel.
  SDL_Rect area = {0, 0, 0, 0};
  // Drawn whole, never cut to a rectangle drawn again: under a clip of its own (a window's, not
  // the frame's), or a copy that SDL's software renderer would sample differently when cut (a
  // scaled, turned or flipped one).
  bool clipped = false;
};

// Starts or ends the collecting of records (the frame loop collects while it walks or draws a
// frame); nothing is recorded otherwise.
void BeginDrawRecords();
void EndDrawRecords();
const std::vector<TScreenDraw>& GetDrawRecords();
// Exchanges the records collected with other's, so that a frame's records are kept without a copy
// (the records left in their place are cleared when the next collecting begins).
void SwapDrawRecords(std::vector<TScreenDraw>& other);
bool IsRecordingDraws();
// Closes the record of the draw that has just signed itself. dst in the renderer's units (null:
// the whole viewport); angle in degrees around centre (relative to dst's corner; null: its
// middle).
// reshaped: a copy that is scaled (by itself or the renderer), turned or flipped.
void NoteScreenDraw(SDL_Renderer* renderer, const SDL_FRect* dst, double angle = 0.0,
                    const SDL_FPoint* centre = nullptr, bool reshaped = false);
// The window pixels that may differ between two frames whose draws are recorded in before and
// after: rectangles that do not overlap, around every draw that came, went, changed or moved
// (none when no draw did): the draws of both lists are paired in order, alike with alike, and
// every draw left without a partner counts. A draw under its own clip, which is drawn as it is,
// lies inside one rectangle or outside all. Its cost grows with the draws and the rectangles as
// n log n at most: many rectangles are gathered by place before pairs of them are weighed.
std::vector<SDL_Rect> DamageBetween(const std::vector<TScreenDraw>& before,
                                    const std::vector<TScreenDraw>& after);

// The texture that holds the screen's pixels from frame to frame while a frame draws into it
// (null otherwise: the screen is the window itself). Draw paths ask IsScreenTarget, not for a
// null render target; code that draws into a texture of its own goes back with
// SetScreenRenderTarget, which puts back the screen's viewport, clip and scale as they were when
// it left with SetOffScreenRenderTarget.
void SetScreenTexture(SDL_Texture* texture);
SDL_Texture* GetScreenTexture();
bool IsScreenTarget(SDL_Renderer* renderer);
int SetOffScreenRenderTarget(SDL_Renderer* renderer, SDL_Texture* texture);
void SetScreenRenderTarget(SDL_Renderer* renderer);
// While a frame draws only some rectangles of the screen again (window pixels, not overlapping),
// a draw that reaches the screen is issued once per rectangle its box touches, clipped to it, and
// not at all when it touches none; a draw under its own clip is issued once, as it is. Every draw
// path issues its SDL call as `for (int pass = 0; ScreenDrawPass(renderer, pass); ++pass)`, after
// NoteScreenDraw; off the screen, and while the whole screen is drawn, that is once.
void SetRedrawAreas(const std::vector<SDL_Rect>& areas);
const std::vector<SDL_Rect>& GetRedrawAreas();
bool ScreenDrawPass(SDL_Renderer* renderer, int pass);
