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
