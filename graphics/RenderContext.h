// How drawing code reaches the SDL renderer and the display values it reads. Graphics code
// never creates or destroys the renderer: start-up hands over the program's renderer, a test
// hands over a software renderer on a surface, and both take it back before destroying it.
// The render scale and the design-space draw offset are the display state's
// (app/DisplayState.h); the accessors below only read them.
#pragma once

struct SDL_Renderer;

SDL_Renderer* GetSdlRenderer();
void SetSdlRenderer(SDL_Renderer* renderer);

// Window units per design unit; every draw in design coordinates runs under this scale.
float GetGlobalScaleX();
float GetGlobalScaleY();

// The design-space shift that static images add when they place themselves.
int GetGlobalDrawOffsetX();
int GetGlobalDrawOffsetY();

// The renderer's draw origin, moved while a room, the picture or a tutorial draws its
// contents (TRenderOrigin).
int GetRendererDrawOriginX();
int GetRendererDrawOriginY();
void SetRendererDrawOrigin(int x, int y);
