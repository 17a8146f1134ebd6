// Reads the common drawable keys of a scene object's XML element into an image.
#pragma once

#include <string>

class TiXmlElement;
class StaticImage;

// Keys, in the order read: "filename" (else "image": the texture name becomes folder + name; the
// texture is not loaded here), "pos_is_center", "x", "y", "angle" (degrees), "alpha", "visible"
// (else "v"), "trancex", "trancey" (the draw offset), "scx", "scy" (only when both are given),
// "tcx", "tcy" (an explicit rotation centre, only when both are given), "additive" (only when
// present: additive or alpha blending). A null element changes nothing. An image name that is
// absolute or climbs out of its folder is logged and left empty.
void LoadDrawObjectFromXml(const TiXmlElement* element, StaticImage& image, const std::string& folder);
