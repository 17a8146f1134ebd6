// The fuzz entry point of room descriptions. libFuzzer drives it from fuzz_roomdescription.cpp
// (-DVENDIRA_FUZZ=ON, clang only), and the replay test (tests/scene/TRoomFuzzReplayTest.cpp)
// runs it on the shipped room, the room fixtures and damaged copies of them in every normal
// test run. It must return in bounded time and memory whatever the bytes are.
//
// It works in the current folder: the bytes become "assets/roomfuzz.xml" and are loaded as the
// main menu loads its room (load, prepare, show), then run, drawn (when a renderer is set),
// pointed at, saved and read back, hidden and released. Nothing is played: scene sounds go to
// a hook that drops them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "app/Random.h"
#include "app/TBaseBuffer.h"
#include "scene/SceneServices.h"
#include "scene/TActionLists.h"
#include "scene/TGameEvent.h"
#include "scene/TObject.h"
#include "scene/TRoom.h"
#include "scene/TTool.h"
#include "scene/kinds/SceneKinds.h"

inline void FuzzRoomDescription(const uint8_t* data, size_t size) {
  {
    std::ofstream out("assets/roomfuzz.xml", std::ios::binary | std::ios::trunc);
    if (size) out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  RegisterSceneKinds();
  SetSceneSoundHook([](const std::string&, const std::string&) {});
  SeedRand(1);
  {
    TRoom room;
    room.LoadFile("roomfuzz.xml");
    room.LoadObjectsResources(0);
    room.mOpen = true;
    room.Show();
    for (int i = 0; i < 6; ++i) {
      room.Update(1.0f / 8.0f);
      room.DrawBackLayer();
      room.DrawMiddleLayer();
      room.DrawFrontLayer();
      room.DrawOverlayEffect();
    }
    // The pointer at every top object's position, with and without a tool.
    TObjectMouseEvent event;
    std::string cursor;
    TTool* tool = GlobalTools().Size() ? GlobalTools().At(0) : nullptr;
    for (int pass = 0; pass < 2; ++pass) {
      event.mTool = pass ? tool : nullptr;
      for (size_t i = 0; i < room.GetObjects().size() && i < 64; ++i) {
        TObject* object = room.GetObjects()[i];
        event.mX = object->GetCenterX();
        event.mY = object->GetCenterY();
        event.mButton = 1;
        room.OnMouseMove(event);
        room.OnMouseDown(event);
        room.OnMouseDrag(event);
        room.OnMouseUp(event);
        room.GetCursorName(event.mX, event.mY, cursor);
        if (!room.GetObjects().size()) break;
      }
    }
    room.Update(0.5f);
    TBufferBin saved;
    room.SaveState(saved);
    room.LoadState(saved);
    TBufferBin cut;
    for (size_t i = 0; i < saved.Data().size() / 2; ++i) cut.WriteByte(saved.Data()[i]);
    room.LoadState(cut);
    room.mOpen = false;
    room.Hide();
    room.Show();
    room.FreeObjectsResources();
  }
  SetSceneSoundHook(nullptr);
  ClearGlobalTools();
  ClearGameEvents();
  ClearUsedToolsEntries();
}
