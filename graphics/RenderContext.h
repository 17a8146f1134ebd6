// How drawing code reaches the SDL renderer and the display values it reads (the global render
// scale and the design-space draw offset). Graphics code never creates or destroys the
// renderer: start-up hands over the program's renderer, a test hands over a software renderer
// on a surface, and both take it back before destroying it.
#pragma once

struct SDL_Renderer;

SDL_Renderer* GetSdlRenderer();
void SetSdlRenderer(SDL_Renderer* renderer);

// Window units per design unit; every draw in design coordinates runs under this scale.
float GetGlobalScaleX();
float GetGlobalScaleY();
void SetGlobalScale(float sx, float sy);

// The design-space shift that static images add when they place themselves (0 except while
// the puzzle picture renders itself into a texture).
int GetGlobalDrawOffsetX();
int GetGlobalDrawOffsetY();
void SetGlobalDrawOffset(int x, int y);

// The renderer's draw origin, moved while a room, the picture or a tutorial draws its
// contents (TRenderOrigin).
int GetRendererDrawOriginX();
int GetRendererDrawOriginY();
void SetRendererDrawOrigin(int x, int y);
