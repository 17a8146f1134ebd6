// Where windows and widgets reach the services beside them: the sound manager for the sounds
// named in descriptions, and the cursor set for the cursors windows select. Everything in
// widgets/ that plays a sound or selects a cursor goes through these two calls, so tests can
// record them and the services can be wired in one place.
#pragma once

#include <functional>
#include <string>

// Plays the sound entry of that name; an empty name plays nothing.
void PlayWidgetSound(const std::string& name);
// Makes the named cursor current; the empty name selects the cursor set's default cursor.
void SelectWidgetCursor(const std::string& name);
// Makes the cursor of exactly that name current, the empty name (an unnamed cursor) included; a
// name the cursor set lacks changes nothing. For cursors that descriptions name.
void SelectNamedWidgetCursor(const std::string& name);

// While set, the calls above go to the hook instead of the services (tests).
void SetWidgetSoundHook(std::function<void(const std::string&)> hook);
void SetWidgetCursorHook(std::function<void(const std::string&)> hook);
