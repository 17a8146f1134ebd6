// One turn of the main loop: drain SDL's events (each translated into a TInputEvent, moved to
// design coordinates and routed), update everything with the elapsed time, draw everything.
// A frame that would show exactly what the screen shows (same draws, same textures, same
// window: FrameSignature.h) is neither drawn nor presented; the loop then sleeps until input
// comes or the next update is due. Window and render-target events always draw the next frame.
// The screen's pixels are kept from frame to frame (a window-sized texture copied to the window
// whole, or the window's own surface, of which only the rectangles drawn again are put on the
// screen: TRenderer.h), so a frame draws again only what changed.
// A present that returns sooner than the display's refresh (no v-sync) is followed by a wait
// for the rest of the frame at the display's refresh rate (60 Hz when unknown); the manual
// clock turns the wait off. The application task throttles the windows' update to 16 ms.
// Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "app/FrameSignature.h"
#include "app/TInputEvent.h"

void RunFrameLoop();
// Shows the window's first frame, the clear colour the first screen fades in from, as soon as
// the renderer exists: the loading that follows no longer leaves the window blank or showing
// whatever was under it.
void PresentFirstFrame();
// Fills the record from an SDL event; true when it became an input event. Window and
// renderer events that need no record are acted on here.
bool TranslateSdlEvent(const SDL_Event& event, TInputEvent& record);
// Routes a record in window pixels; false asks the program to quit.
bool DispatchInputEvent(const TInputEvent& event);
// Translates and routes one SDL event; a text event becomes one record per UTF-16 unit of its
// text, and Ctrl+Z its key record followed by a text record of the undo character 26. False
// asks the program to quit.
bool DispatchSdlEvent(const SDL_Event& event);
void UpdateApplication(float dt);
void DrawApplication();

// The only way out of the frame loop.
bool IsQuitRequested();
void SetQuitRequested(bool quit);
// The clock value of the last update.
void SetLastTick(uint32_t tick);

// Quit flag, remembered modifiers, window flags and frame pacing back to their start values
// (tests).
void ResetFrameLoopState();
// Microseconds the loop has waited to pace frames since the last reset (tests).
uint64_t GetFrameWaitTotalUs();
// Microseconds the loop has slept with nothing to draw since the last reset.
uint64_t GetIdleWaitTotalUs();
// Turns of the loop since the last reset that drew and presented a frame, and those that drew
// nothing because the frame would have shown what the screen already shows.
uint64_t GetFramesDrawn();
uint64_t GetFramesSkipped();
// Of the frames drawn, those that drew only the part of the screen that changed (the rest kept
// from the frame before), and the window pixels all drawn frames drew since the last reset.
uint64_t GetFramesDrawnInPart();
uint64_t GetPixelsDrawn();
// The draw records (FrameSignature.h) of the frame the screen shows.
const std::vector<TScreenDraw>& GetShownDrawRecords();
// Whether a frame may draw only what changed (on by default; off, every frame draws the whole
// screen, as a measure to compare with).
void SetPartialRedraw(bool on);

// Puts rectangles of the window's surface on the screen (rects null and count 0: the whole
// surface); 0 when done, as SDL_UpdateWindowSurfaceRects answers.
using TWindowSurfaceUpdate = int (*)(SDL_Window* window, const SDL_Rect* rects, int count);
// Test seam: while set, the window-surface path puts everything it shows on the screen through
// this call instead of SDL's.
void SetWindowSurfaceUpdate(TWindowSurfaceUpdate update);

// The program's window (null before start-up and after shutdown).
SDL_Window* GetMainWindow();
void SetMainWindow(SDL_Window* window);
// Moves the game's pointer to where the system's pointer really is over the window, in design
// coordinates: after start-up and after the window's size or mode changed, the last pointer
// event no longer tells. Nothing without a window.
void SyncPointerToWindow();
