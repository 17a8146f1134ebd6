// The engine's thin layer over TinyXML, which every XML reader uses: loading a file through the
// file layer (so "user:" and "assets/" names resolve like every other file) with its error
// report and a guard against hostile files, and typed attribute getters with the engine's
// conventions: a second attribute name as fall-back, one addition or subtraction inside a
// number, fractions of a total, colours in two notations, lists.
//
// Numbers are read leniently, as the data files were written for: "10+5-2" is 10 + atoi("5-2")
// = 15, "3-1-1" is atoi("3-1") - 1 = 2, "1e-3" is 1 - 3 = -2. A getter never fails: a null
// element, a missing attribute or an unreadable value gives the default. Callers range-check a
// value before it indexes or sizes anything.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "app/TFloatColor.h"

class TiXmlDocument;
class TiXmlElement;

// The current start-up document, owned through LoadXmlDocument. Its users release it
// (ReleaseXmlDocument) once they have read it.
extern TiXmlDocument* gStartupXmlDocument;

// Creates a document into the pointer (whatever it held is not deleted) and loads the file into it. Returns
// the first child element (null when there is none; the document stays loaded). On failure logs "File not
// found <name> error=<description> line = <row>" and "File not found <name> ", deletes the document, nulls
// the pointer and returns null.
TiXmlElement* LoadXmlFile(TiXmlDocument*& document, const std::string& fileName);
// Deletes the current start-up document, then loads the file into it. The element returned
// dies with the next call, so these loads never nest.
TiXmlElement* LoadXmlDocument(const std::string& fileName);
void ReleaseXmlDocument();

// The attribute's text when the element has it (even empty), otherwise the default.
std::string XmlGetAttribute(const TiXmlElement* element, const char* name,
                            const std::string& defaultValue = std::string());
std::string XmlGetString(const TiXmlElement* element, const char* name,
                         const std::string& defaultValue = std::string());
// The text of the element's first child when that child is text; otherwise empty.
std::string XmlGetText(const TiXmlElement* element);

// For these three, an empty or missing attribute falls back to the second name (when given),
// and an empty result gives the default.
// True exactly for "1" and "true"; any other text is false.
bool XmlGetBool(const TiXmlElement* element, const char* name, bool defaultValue,
                const char* secondName = "");
int XmlGetInt(const TiXmlElement* element, const char* name, int defaultValue, const char* secondName = "");
float XmlGetFloat(const TiXmlElement* element, const char* name, float defaultValue,
                  const char* secondName = "");

// A number with a fractional part f means that fraction of the total (total x f, halves away
// from zero; the integer part is ignored, so 1.5 of 1366 is 683); a whole number is itself.
int XmlGetIntOrFraction(const TiXmlElement* element, const char* name, int total, int defaultValue,
                        const char* secondName = "");

// Four integers joined by the separator ("%d" sep "%d" sep "%d" sep "%d" as scanf reads it). True
// when all four were read; the ones read before a stop are stored anyway. An empty attribute
// returns false and leaves them untouched.
bool XmlGetRect(const TiXmlElement* element, const char* name, int& first, int& second, int& third,
                int& fourth, const char* separator);

// Either four numbers 0..255 joined by "." (r.g.b.a) or one hexadecimal number AARRGGBB, where
// an alpha byte of 0 means opaque. Empty or unreadable text gives the default.
TFloatColor XmlGetColor(const TiXmlElement* element, const char* name, const TFloatColor& defaultValue);

// The non-empty pieces between separators, trimmed of spaces; replaces the list.
void XmlGetStringList(const TiXmlElement* element, const char* name, char separator,
                      std::vector<std::string>& list);
// Appends the child elements of that name, in document order.
void XmlGetChildren(TiXmlElement* element, const char* childName, std::vector<TiXmlElement*>& children);
void XmlGetChildren(const TiXmlElement* element, const char* childName,
                    std::vector<const TiXmlElement*>& children);
// "x,y;x,y;..." appended as pairs (each number an expression as XmlGetInt reads it); a piece
// with fewer than two numbers is skipped.
void XmlGetPointList(const TiXmlElement* element, const char* name, std::vector<std::pair<int, int>>& points);
void XmlGetFloatPairList(const TiXmlElement* element, const char* name,
                         std::vector<std::pair<float, float>>& pairs);
// "a;b;c" appended, each piece as a plain number (no arithmetic).
void XmlGetFloatList(const TiXmlElement* element, const char* name, std::vector<float>& values);
// "a;b;;c" appended piece by piece, empty pieces kept as 0 (a list whose places count, such as
// one duration per trajectory).
void XmlGetFloatPieces(const TiXmlElement* element, const char* name, std::vector<float>& values);

// atoi of the whole text, or of the two sides of its last '+', or else of its last '-' that is
// not the first character, added or subtracted. Out-of-range values saturate.
int ParseIntExpr(const std::string& text);
// The same with atof, computed in double and narrowed to float: "nan" stays not-a-number, and
// "inf" or a value past the float range becomes an infinity of its sign.
float ParseFloatExpr(const std::string& text);
