/*
 * Reads the base object's description, then its time, which defaults to nine seconds.
 */
#include "scene/TDoubleScoreObject.h"

#include "app/XmlHelpers.h"

void TDoubleScoreObject::LoadFromXml(const TiXmlElement* element, const std::string& folder) {
  TObject::LoadFromXml(element, folder);
  mTime = XmlGetFloat(element, "time", 9.0f);
}
