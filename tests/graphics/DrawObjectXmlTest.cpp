/*
 * Checks LoadDrawObjectFromXml reading one element into a StaticImage. The folder argument is
 * prefixed to the texture name, which is named but not loaded. Attributes that are absent, or
 * given only half of an x/y pair, keep the image's own values. A null element changes nothing, and
 * names that lead out of the folder are refused and logged.
 */
#include "graphics/DrawObjectXml.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include "graphics/StaticImage.h"
#include "support/TestFolders.h"

namespace {

class DrawObjectXmlTest : public TestFolders {
 protected:
  // Parses one element and reads it into a fresh image.
  StaticImage Read(const char* xml, const std::string& folder = "objects/") {
    TiXmlDocument doc;
    doc.Parse(xml);
    StaticImage image;
    LoadDrawObjectFromXml(doc.RootElement(), image, folder);
    return image;
  }
};

TEST_F(DrawObjectXmlTest, ReadsEveryKey) {
  // x='10+5' reads as 15, angle is given in degrees and stored in radians, v='0' hides the image,
  // and trancex/trancey become draw offsets.
  StaticImage image = Read(
      "<o filename='lamp' pos_is_center='1' x='10+5' y='-7' angle='90' alpha='0.5' v='0' trancex='3' "
      "trancey='-4' scx='2' scy='0.5' tcx='6' tcy='8' additive='true'/>");
  EXPECT_EQ(image.GetTextureName(), "objects/lamp");
  EXPECT_FALSE(image.GetTexture());  // named, not loaded
  EXPECT_TRUE(image.mPosIsCenter);
  EXPECT_EQ(image.mX, 15.0f);
  EXPECT_EQ(image.mY, -7.0f);
  EXPECT_FLOAT_EQ(image.GetAngle(), 90 * 0.017453292f);
  EXPECT_FLOAT_EQ(image.mAlpha, 0.5f);
  EXPECT_FALSE(image.IsVisible());
  EXPECT_EQ(image.mDrawOffsetX, 3.0f);
  EXPECT_EQ(image.mDrawOffsetY, -4.0f);
  EXPECT_EQ(image.GetScaleX(), 2.0f);
  EXPECT_EQ(image.GetScaleY(), 0.5f);
  EXPECT_TRUE(image.mExplicitCentre);
  EXPECT_EQ(image.mRenderParams.mCentreX, 6.0f);
  EXPECT_EQ(image.mRenderParams.mCentreY, 8.0f);
  EXPECT_TRUE(image.mRenderParams.mFlags & kRenderCentreGiven);
  EXPECT_EQ(image.mRenderParams.mBlendMode, kBlendAdditive);
}

TEST_F(DrawObjectXmlTest, DefaultsAndHalfGivenPairs) {
  StaticImage image = Read("<o image='pic' scx='3' tcx='5'/>");
  EXPECT_EQ(image.GetTextureName(), "objects/pic");
  EXPECT_FALSE(image.mPosIsCenter);
  EXPECT_EQ(image.mX, 0.0f);
  EXPECT_EQ(image.GetAngle(), 0.0f);
  EXPECT_EQ(image.mAlpha, 1.0f);
  EXPECT_TRUE(image.IsVisible());
  EXPECT_EQ(image.GetScaleX(), 1.0f);   // only scx: the scale stays
  EXPECT_FALSE(image.mExplicitCentre);  // only tcx: no centre
  EXPECT_FALSE(image.mRenderParams.mFlags & kRenderCentreGiven);
  EXPECT_EQ(image.mRenderParams.mBlendMode, kBlendAlpha);

  StaticImage plain = Read("<o filename='' image='second' additive='0'/>", "");
  EXPECT_EQ(plain.GetTextureName(), "second");  // an empty "filename" falls to "image"
  EXPECT_EQ(plain.mRenderParams.mBlendMode, kBlendAlpha);
}

TEST_F(DrawObjectXmlTest, AdditiveOnlyWhenPresent) {
  StaticImage image;
  // The blend mode is preset to modulate to show that an element without additive leaves it alone,
  // while additive='false' sets alpha blending.
  image.mRenderParams.mBlendMode = kBlendModulate;
  TiXmlDocument doc;
  doc.Parse("<o x='1'/>");
  LoadDrawObjectFromXml(doc.RootElement(), image, "");
  EXPECT_EQ(image.mRenderParams.mBlendMode, kBlendModulate);
  TiXmlDocument second;
  second.Parse("<o additive='false'/>");
  LoadDrawObjectFromXml(second.RootElement(), image, "");
  EXPECT_EQ(image.mRenderParams.mBlendMode, kBlendAlpha);
}

TEST_F(DrawObjectXmlTest, NullElementChangesNothing) {
  StaticImage image;
  image.SetPosition(4, 5, true);
  image.SetTextureName("kept");
  // A null element returns without touching the position or the texture name.
  LoadDrawObjectFromXml(nullptr, image, "folder/");
  EXPECT_EQ(image.mX, 4.0f);
  EXPECT_EQ(image.GetTextureName(), "kept");
}

TEST_F(DrawObjectXmlTest, ImageNamesOutsideTheAssetsAreRefused) {
  // A name that climbs out of the folder with .. or starts at the root leaves the texture name
  // empty; a plain subfolder is kept under the prefix.
  EXPECT_EQ(Read("<o filename='../../etc/secret'/>").GetTextureName(), "");
  EXPECT_EQ(Read("<o filename='/etc/secret'/>", "").GetTextureName(), "");
  EXPECT_EQ(Read("<o filename='sub/ok'/>").GetTextureName(), "objects/sub/ok");
  // The refusal is written to the user folder's log with the joined name.
  EXPECT_NE(ReadText(UserFolder() + "/log.txt").find("refused image name objects/../../etc/secret"),
            std::string::npos);
}

}  // namespace
