// Small helpers shared by the effector, repeater and tool tests: XML from a string, a scene
// object that records the track signals it hears, and a listener that records everything.
#pragma once

#include <tinyxml.h>

#include <string>
#include <vector>

#include "scene/TEffector.h"
#include "scene/TObject.h"

// Parses the text into the document (emptied first) and answers its root element (null when
// it does not parse).
inline TiXmlElement* ParseXml(TiXmlDocument& document, const std::string& text) {
  document.Clear();
  document.Parse(text.c_str());
  return document.Error() ? nullptr : document.RootElement();
}

class SignalObject : public TObject {
 public:
  void OnEffectorSignal(int32_t track) override { mSignals.push_back(track); }
  std::vector<int32_t> mSignals;
};

class RecordingEffectorListener : public TEffectorListener {
 public:
  void OnEffectorStarted(TEffector* effector) override {
    (void)effector;
    ++mStarts;
  }
  void OnEffectorStopped(TEffector* effector) override {
    (void)effector;
    ++mStops;
  }
  void OnEffectorSignal(TEffector* effector, int track) override {
    (void)effector;
    mSignals.push_back(track);
  }
  int mStarts = 0;
  int mStops = 0;
  std::vector<int> mSignals;
};

// An effector made by the factory from a description and bound to the target.
inline TEffector* LoadEffector(const std::string& xml, DrawObject* target = nullptr) {
  TiXmlDocument document;
  TiXmlElement* root = ParseXml(document, xml);
  if (!root) return nullptr;
  TEffector* effector = CreateEffector(root->Attribute("type") ? root->Attribute("type") : "");
  if (!effector) return nullptr;
  effector->LoadFromXml(root);
  if (target) effector->SetTarget(target);
  return effector;
}
