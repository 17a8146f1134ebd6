// The puzzle kinds on their own: description parsing, the tile shuffle's invariants, the
// state blocks and what damaged keys and damaged state do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "app/Random.h"
#include "scene/kinds/KindsTestSupport.h"
#include "scene/kinds/TBallDropObjects.h"
#include "scene/kinds/TCaseLockObjects.h"
#include "scene/kinds/TLabyrinthObject.h"
#include "scene/kinds/TParticleObject.h"
#include "scene/kinds/TShapeObjects.h"
#include "scene/kinds/TSpinnerObjects.h"
#include "scene/kinds/TTagObject.h"

using kindtest::Load;
using kindtest::Restore;
using kindtest::Saved;

namespace {

std::vector<std::string> gLog;

class PuzzleKinds : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog.clear();
    SetSceneLogHook([](const std::string& line) { gLog.push_back(line); });
  }
  void TearDown() override { SetSceneLogHook(nullptr); }
  static bool Logged(const std::string& part) {
    for (const std::string& line : gLog)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
};

std::string TileList(const std::vector<int>& values) {
  std::string xml;
  for (int v : values)
    xml += "<image val=\"" + std::to_string(v) + "\"" +
           (v ? " filename=\"t" + std::to_string(v) + "\"" : "") + "/>";
  return xml;
}

std::vector<int> AllTiles() {
  std::vector<int> values;
  for (int v = 1; v <= 15; ++v) values.push_back(v);
  values.push_back(0);
  return values;
}

std::vector<int32_t> Values(const TTagObject& tag) {
  std::vector<int32_t> values;
  for (const TTagCell& cell : tag.mCells) values.push_back(cell.mValue);
  return values;
}

}  // namespace

TEST_F(PuzzleKinds, ShapePointsAreReadLeniently) {
  struct {
    const char* points;
    size_t count;
    int x, y, w, h;
  } cases[] = {
      {"0.0;10.0;10.10;0.10", 5, 0, 0, 11, 11},    // closed by repeating the first point
      {"0.0;10.0;0.10", 4, 0, 0, 11, 11},          // the last shares x with the first: closed too
      {"0.0;;10.0;;0.10;", 4, 0, 0, 11, 11},       // empty pieces dropped
      {"5.6.7;abc;-5.7;20.30", 2, -5, 7, 26, 24},  // three parts and one part ignored; a sign allowed
      {"1.1", 1, 50, 60, 5, 5},                    // one point keeps the described rectangle
      {"20000.0;30000.5", 2, 10000, 0, 20001, 6},  // the box search starts from +-10000
  };
  for (const auto& c : cases) {
    auto shape = Load<TShapeObject>(std::string("<object x=\"50\" y=\"60\" w=\"5\" h=\"5\" points=\"") +
                                    c.points + "\"/>");
    EXPECT_EQ(shape->mPoints.size(), c.count) << c.points;
    EXPECT_EQ(static_cast<int>(shape->mX), c.x) << c.points;
    EXPECT_EQ(static_cast<int>(shape->mY), c.y) << c.points;
    EXPECT_EQ(shape->GetWidth(), c.w) << c.points;
    EXPECT_EQ(shape->GetHeight(), c.h) << c.points;
    EXPECT_TRUE(shape->mDummy);
  }
  auto square = Load<TShapeObject>("<object points=\"0.0;10.0;10.10;0.10\"/>");
  EXPECT_TRUE(square->ContainsPoint(5, 5));
  EXPECT_FALSE(square->ContainsPoint(5, 11));
  square->SetVisible(false);
  EXPECT_FALSE(square->ContainsPoint(5, 5));
}

// Whole numbers in descriptions are read two ways, each key as its own rule says: a shape's
// coordinates and a lock's combination are decimal integers read from the first character (a
// blank first reads 0), while a reel sequence's "correct" list, a particle's points and a
// labyrinth's rows read as atoi does, skipping white space first.
TEST_F(PuzzleKinds, EachKeyReadsItsWholeNumbersByItsOwnRule) {
  struct Case {
    const char* text;
    int32_t decimal;
    int32_t atoi;
  } cases[] = {
      {"5", 5, 5},
      {"+5", 5, 5},
      {"-5", -5, -5},
      {"-0", 0, 0},
      {"007", 7, 7},
      {"5x", 5, 5},
      {"5 ", 5, 5},
      {"12 34", 12, 12},
      {" 5", 0, 5},
      {"  -12", 0, -12},
      {" +7", 0, 7},
      {"\t5", 0, 5},
      {"\n5", 0, 5},
      {"\r5", 0, 5},
      {"\v5", 0, 5},
      {"\f5", 0, 5},
      {" \t\n-3", 0, -3},
      {"x5", 0, 0},
      {"- 5", 0, 0},
      {"+-5", 0, 0},
      {"--5", 0, 0},
      {"+", 0, 0},
      {"-", 0, 0},
      {"2147483647", INT32_MAX, INT32_MAX},
      {"2147483648", INT32_MAX, INT32_MAX},
      {"-2147483648", INT32_MIN, INT32_MIN},
      {"-2147483649", INT32_MIN, INT32_MIN},
      {"99999999999999999999", INT32_MAX, INT32_MAX},
      {" 99999999999999999999", 0, INT32_MAX},
  };
  // Control characters go into the attribute as character references.
  const auto attribute = [](const std::string& text) {
    std::string escaped;
    for (char c : text) {
      if (static_cast<unsigned char>(c) < 0x20)
        escaped += "&#" + std::to_string(static_cast<int>(c)) + ";";
      else
        escaped += c;
    }
    return escaped;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.text)));
    const std::string value = attribute(c.text);
    {
      TiXmlDocument doc;
      doc.Parse(("<object a=\"" + value + "\"/>").c_str());
      ASSERT_NE(doc.RootElement(), nullptr);
      ASSERT_EQ(std::string(doc.RootElement()->Attribute("a")), c.text);  // the text arrives as written
    }
    auto shape = Load<TShapeObject>("<object points=\"" + value + ".1;" + value + "." + value + "\"/>");
    ASSERT_GE(shape->mPoints.size(), 2u);
    EXPECT_EQ(shape->mPoints[0].mX, c.decimal);
    EXPECT_EQ(shape->mPoints[1].mX, c.decimal);
    EXPECT_EQ(shape->mPoints[1].mY, c.decimal);

    auto lock = Load<TCaseLockObject>("<object combination=\"" + value + ",1\"/>");
    EXPECT_EQ(lock->mCombination, (std::vector<int32_t>{c.decimal, 1}));

    auto sequence = Load<TSpinnerSequenceObject>("<object correct=\"" + value + ",1\"/>");
    EXPECT_EQ(sequence->mCorrect, (std::vector<int32_t>{c.atoi, 1}));

    auto particle = Load<TParticleObject>("<object points=\"" + value + ".1;4." + value + "\"/>");
    ASSERT_GE(particle->mPoints.size(), 2u);
    EXPECT_EQ(particle->mPoints[0].first, c.atoi);
    EXPECT_EQ(particle->mPoints[1].second, c.atoi);
  }
  // A labyrinth entry is a wall where atoi reads 1, blanks before it and all.
  auto labyrinth = Load<TLabyrinthObject>(
      "<object rows=\"1\" cols=\"5\"><rect width=\"10\" height=\"10\"/>"
      "<map_desc><map row=\"1 &#9;1 &#10;1 01 1x\"/></map_desc></object>");
  for (int col = 0; col < 5; ++col) EXPECT_TRUE(labyrinth->IsWall(0, col)) << col;
}

TEST_F(PuzzleKinds, AnOutlineSpanningTheWholeCoordinateRangeAnswersWithoutOverflow) {
  // The half below the diagonal from the top right corner of the range to its bottom left: the
  // diagonal's crossing products pass 64 bits for points below y = -1.
  auto shape = Load<TShapeObject>(
      "<object points=\"2147483647.2147483647;-2147483648.-2147483648;2147483647.-2147483648\"/>");
  ASSERT_EQ(shape->mPoints.size(), 4u);
  const struct {
    int32_t x, y;
    bool inside;
  } presses[] = {
      {10, -2, true},
      {-10, -2, false},
      {1000, -1000000, true},
      {-1000000, 1000, false},
      {2000000000, -2000000000, true},
      {-2000000000, 2000000000, false},
      {5, 4, true},
      {4, 5, false},
  };
  for (const auto& p : presses) EXPECT_EQ(shape->ContainsPoint(p.x, p.y), p.inside) << p.x << "," << p.y;
}

TEST_F(PuzzleKinds, EveryShuffleIsASolvableDealWithTheWithheldTileTopRight) {
  for (uint32_t seed = 1; seed <= 300; ++seed) {
    SeedRand(seed);
    std::vector<TTagObject::TTileEntry> entries;
    for (int v : AllTiles()) entries.push_back({v ? "t" + std::to_string(v) : "", v});
    TTagObject::Shuffle(entries);
    std::vector<int32_t> dealt;
    for (const auto& e : entries) dealt.push_back(e.mValue);
    std::sort(dealt.begin(), dealt.end());
    ASSERT_EQ(dealt, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15})) << seed;
    EXPECT_EQ(entries[3].mValue, 13) << seed;
    EXPECT_EQ(entries[15].mValue, 0) << seed;
    EXPECT_EQ(TTagObject::CountInversions(entries) % 2, 0) << seed;
  }
  // Two seeds give two different deals: the generator is used.
  std::vector<int32_t> deals[2];
  for (int i = 0; i < 2; ++i) {
    SeedRand(static_cast<uint32_t>(i + 1));
    deals[i] = Values(*Load<TTagObject>("<object>" + TileList(AllTiles()) + "</object>"));
  }
  EXPECT_NE(deals[0], deals[1]);
  auto tag = Load<TTagObject>("<object>" + TileList(AllTiles()) + "</object>");
  ASSERT_TRUE(tag->mCells[3].mImage);
  EXPECT_FALSE(tag->mCells[3].mImage->IsVisible());
  EXPECT_EQ(tag->mCells[15].mTarget, 0);
  EXPECT_EQ(tag->mCells[14].mTarget, 15);
}

// Only a list that is not of 16 entries, or has no 13 with a picture, or no 0, is outside the
// board: it deals nothing.
TEST_F(PuzzleKinds, TileListsOutsideTheBoardDealNothing) {
  std::vector<int> tooMany = AllTiles();
  tooMany.push_back(7);
  std::vector<int> noThirteen = AllTiles();
  noThirteen[12] = 16;
  std::vector<int> noZero = AllTiles();
  noZero[15] = 16;
  std::vector<std::vector<int>> lists = {{13, 0}, tooMany, noThirteen, noZero, {}};
  for (const auto& list : lists) {
    gLog.clear();
    auto tag = Load<TTagObject>("<object id=\"bad\">" + TileList(list) + "</object>");
    for (const TTagCell& cell : tag->mCells) {
      EXPECT_FALSE(cell.mImage);
      EXPECT_EQ(cell.mValue, 0);
    }
    EXPECT_TRUE(Logged("none dealt")) << list.size();
    EXPECT_FALSE(tag->IsSolved());
    tag->OnClick(TObjectMouseEvent{10, 10, 1, 0, nullptr});
    tag->Update(0.1f);
  }
  // A 13 without a picture is no withheld tile.
  std::string unnamed = "<object>" + TileList(AllTiles()) + "</object>";
  unnamed.replace(unnamed.find(" filename=\"t13\""), 15, "");
  gLog.clear();
  EXPECT_FALSE(Load<TTagObject>(unnamed)->mCells[3].mImage);
  EXPECT_TRUE(Logged("none dealt"));
  // A picture name that leaves the data folder is refused like a missing one: that tile is
  // dealt as an empty cell.
  std::string xml = "<object>" + TileList(AllTiles()) + "</object>";
  xml.replace(xml.find("filename=\"t5\""), 13, "filename=\"../t5\"");
  gLog.clear();
  auto tag = Load<TTagObject>(xml);
  EXPECT_TRUE(Logged("refused"));
  EXPECT_FALSE(Logged("none dealt"));
  int tiles = 0;
  for (const TTagCell& cell : tag->mCells) {
    tiles += cell.mImage ? 1 : 0;
    EXPECT_NE(cell.mValue, 5);
    if (cell.mImage) {
      EXPECT_NE(cell.mImage->GetTextureName(), "../t5");
    }
  }
  EXPECT_EQ(tiles, 14);
}

// Any other list of 16 is dealt as the shuffle deals: values repeated or outside 1..15, a 0
// with a picture, a tile without one (an empty cell). The shuffle ends with an even inversion
// count where some order of the entries has one; where every order's count is odd (fourteen
// equal tiles, say) it deals its first shuffle rather than shuffle for ever.
TEST_F(PuzzleKinds, TileListsOfAnyOtherValuesAreDealt) {
  std::vector<int> sameValue = {13, 0};
  for (int i = 0; i < 14; ++i) sameValue.push_back(2);  // every order's count is 11
  std::vector<int> sameHigh = {13, 0};
  for (int i = 0; i < 14; ++i) sameHigh.push_back(20);  // every order's count is 3 (20 > 13)
  std::vector<int> thirteens(16, 13);
  thirteens[9] = 0;  // 13s and one 0: no inversion at all
  std::vector<int> zeros(16, 0);
  zeros[4] = 13;  // 0s with pictures but the last
  std::vector<int> twoValues = {13, 0};
  for (int i = 0; i < 14; ++i) twoValues.push_back(i < 13 ? 0 : 5);  // one 5 among 0s: either parity
  const std::vector<int> wide = {13, 0, INT32_MAX, INT32_MIN, -5, 99, 1, 1, 2, 2, 0, 16, 13, -2147483647, 7, 8};
  const struct {
    const char* what;
    std::vector<int> values;
    bool even;  // the dealt count
  } rows[] = {
      {"fourteen 2s", sameValue, false},  {"fourteen 20s", sameHigh, false}, {"fifteen 13s", thirteens, true},
      {"zeros", zeros, true},             {"one 5 among 0s", twoValues, true}, {"wide values", wide, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    for (uint32_t seed : {1u, 2u, 77u}) {
      SeedRand(seed);
      gLog.clear();
      // A 0 past the first has a picture too; every other value has one.
      std::string xml = "<object>";
      bool firstZero = true;
      for (int v : row.values) {
        const bool named = v != 0 || !firstZero;
        if (v == 0) firstZero = false;
        xml += "<image val=\"" + std::to_string(v) + "\"" + (named ? " filename=\"t" + std::to_string(v) + "\"" : "") +
               "/>";
      }
      auto tag = Load<TTagObject>(xml + "</object>");
      EXPECT_FALSE(Logged("none dealt"));
      std::vector<TTagObject::TTileEntry> dealt;
      std::vector<int32_t> values = Values(*tag);
      for (int k = 0; k < 16; ++k) {
        const TTagCell& cell = tag->mCells[k];
        dealt.push_back({cell.mImage ? cell.mImage->GetTextureName() : "", cell.mValue});
      }
      EXPECT_EQ(values[3], 13) << seed;
      ASSERT_TRUE(tag->mCells[3].mImage) << seed;
      EXPECT_FALSE(tag->mCells[3].mImage->IsVisible()) << seed;
      EXPECT_EQ(values[15], 0) << seed;
      EXPECT_EQ(TTagObject::CountInversions(dealt) % 2 == 0, row.even) << seed;
      std::vector<int32_t> sorted = values, wanted(row.values.begin(), row.values.end());
      std::sort(sorted.begin(), sorted.end());
      std::sort(wanted.begin(), wanted.end());
      EXPECT_EQ(sorted, wanted) << seed;
      // The state is read back as saved.
      std::vector<uint8_t> bytes = Saved(*tag);
      auto other = Load<TTagObject>(xml + "</object>");
      ASSERT_TRUE(Restore(*other, bytes)) << seed;
      EXPECT_EQ(Values(*other), Values(*tag)) << seed;
      EXPECT_EQ(Saved(*other), bytes) << seed;
    }
  }
}

// Cell values are only compared with the cells' targets: any value, repeated or not, and any
// number of tiles is read as saved; a picture name a data file may not have is taken as
// missing and the rest loads. Only a cell cut short or failing its check value is refused.
TEST_F(PuzzleKinds, TileStateRoundTripsWithAnyValuesAndOnlyDamagedCellsAreRefusedWhole) {
  auto tag = Load<TTagObject>("<object><pos x=\"10\" y=\"20\"/>" + TileList(AllTiles()) + "</object>");
  tag->mStage = 3;
  tag->Unlock();
  std::vector<uint8_t> bytes = Saved(*tag);
  std::vector<int32_t> board = Values(*tag);
  auto other = Load<TTagObject>("<object><pos x=\"10\" y=\"20\"/>" + TileList(AllTiles()) + "</object>");
  ASSERT_TRUE(Restore(*other, bytes));
  EXPECT_EQ(Values(*other), board);
  EXPECT_EQ(other->mStage, 4);
  EXPECT_TRUE(other->mWithheldShown);
  EXPECT_EQ(Saved(*other), bytes);
  ASSERT_TRUE(other->mCells[0].mImage);
  EXPECT_EQ(static_cast<int>(other->mCells[0].mImage->mX), 10);

  // Own block after the common one: stage, withheld byte, 16 nested cells.
  TBufferBin common;
  other->TObject::SaveState(common);
  size_t own = common.Data().size();
  auto cellBlock = [](int32_t value, const std::string& name) {
    TBufferBin cell;
    cell.WriteInt32(value);
    if (value) {
      cell.WriteString(name);
      cell.WriteInt32(1);
      cell.WriteInt32(2);
    }
    return cell;
  };
  auto build = [&](const std::vector<std::pair<int32_t, std::string>>& cells) {
    TBufferBin b;
    for (size_t i = 0; i < own; ++i) b.WriteByte(bytes[i]);
    b.WriteInt32(0);
    b.WriteBool(false);
    for (const auto& c : cells) b.WriteBuffer(cellBlock(c.first, c.second));
    std::vector<uint8_t> data = b.Data();
    data.resize(static_cast<size_t>(b.SizeInBits() / 8));
    return data;
  };
  std::vector<std::pair<int32_t, std::string>> good;
  for (int v : AllTiles()) good.push_back({v, v ? "t" + std::to_string(v) : ""});
  ASSERT_TRUE(Restore(*other, build(good)));
  std::vector<std::pair<int32_t, std::string>> escape = good, twice = good, big = good, negative = good,
                                               few = good;
  escape[4].second = "../../etc/passwd";
  twice[5].first = 1;
  big[6] = {16, "t16"};
  negative[7] = {-1, "x"};
  for (size_t i = 3; i < few.size(); ++i) few[i] = {0, ""};
  for (const auto& kept : {twice, big, negative, few, escape}) {
    ASSERT_TRUE(Restore(*other, build(kept)));
    std::vector<int32_t> values;
    for (const auto& cell : kept) values.push_back(cell.first);
    EXPECT_EQ(Values(*other), values);
    for (size_t i = 0; i < kept.size(); ++i) {
      ASSERT_EQ(static_cast<bool>(other->mCells[i].mImage), kept[i].first != 0) << i;
      if (other->mCells[i].mImage) {
        EXPECT_EQ(other->mCells[i].mImage->GetTextureName(), i == 4 && kept == escape ? "" : kept[i].second);
      }
    }
  }
  std::vector<uint8_t> cut = build(good);
  cut.resize(cut.size() - 3);
  std::vector<uint8_t> crc = build(good);
  crc[own + 5 + 4] ^= 0xFF;  // a byte of the first cell's value
  std::vector<std::vector<uint8_t>> damaged = {cut, crc};
  for (size_t i = 0; i < damaged.size(); ++i) {
    std::vector<int32_t> before = Values(*other);
    EXPECT_FALSE(Restore(*other, damaged[i])) << i;
    EXPECT_EQ(Values(*other), before) << i;
  }
  // A puzzle that dealt nothing saves and restores its empty board.
  auto none = Load<TTagObject>("<object/>");
  std::vector<uint8_t> empty = Saved(*none);
  EXPECT_TRUE(Restore(*none, empty));
  EXPECT_EQ(Saved(*none), empty);
}

TEST_F(PuzzleKinds, TileStagesPickTheLockedHintAndActivationHidesTheBottomLeftTile) {
  auto tag = Load<TTagObject>("<object locked=\"1\" hintlocked=\"first,second,third\">" +
                              TileList(AllTiles()) + "</object>");
  EXPECT_EQ(tag->GetHintText(TObjectMouseEvent()), "first");
  ASSERT_TRUE(tag->mCells[12].mImage);
  tag->ActivateDefault();
  EXPECT_FALSE(tag->mCells[12].mImage->IsVisible());
  EXPECT_FALSE(tag->IsActive());  // the common activation does not run
  EXPECT_EQ(tag->GetHintText(TObjectMouseEvent()), "second");
  tag->OnShow();
  EXPECT_FALSE(tag->mCells[3].mImage->IsVisible());
  tag->Unlock();
  EXPECT_EQ(tag->mStage, 2);
  EXPECT_TRUE(tag->mCells[3].mImage->IsVisible());
  EXPECT_EQ(tag->GetHintText(TObjectMouseEvent()), "");  // unlocked: no hint
  tag->Lock();
  EXPECT_EQ(tag->GetHintText(TObjectMouseEvent()), "third");
  tag->mStage = 7;
  EXPECT_EQ(tag->GetHintText(TObjectMouseEvent()), "");  // past the list
  tag->mCells[3].mImage->SetVisible(false);
  tag->OnShow();
  EXPECT_TRUE(tag->mCells[3].mImage->IsVisible());  // shown again on every show once earned
}

TEST_F(PuzzleKinds, LabyrinthKeysAreTrimmedToTheGrid) {
  auto maze = Load<TLabyrinthObject>(
      R"(<object x="10" y="20" rows="2" cols="4"><rect width="10" height="5"/>
           <map_desc start_i="1" start_j="3" end_i="0" end_j="0">
             <map row="1 0  0 1"/><map row="0 0 0 0 1 1"/><map row="1 1 1 1"/></map_desc></object>)");
  EXPECT_TRUE(maze->IsWall(0, 0));
  EXPECT_FALSE(maze->IsWall(0, 1));
  EXPECT_FALSE(maze->IsWall(0, 2));  // the double blank adds no column
  EXPECT_TRUE(maze->IsWall(0, 3));
  EXPECT_FALSE(maze->IsWall(1, 3));
  EXPECT_EQ(maze->CellRect(1, 2).mX, 30);
  EXPECT_EQ(maze->CellRect(1, 2).mY, 25);
  EXPECT_TRUE(maze->mPlayable);
  EXPECT_TRUE(maze->IsPathFree(1, 0));
  EXPECT_FALSE(maze->IsPathFree(0, 3));  // a wall
  EXPECT_FALSE(maze->IsPathFree(1, 3));  // the ball's own cell
  EXPECT_FALSE(maze->IsPathFree(0, 2));  // off the lines

  struct {
    const char* xml;
    const char* logged;
  } damaged[] = {
      {R"(<object rows="100000" cols="-5"><rect width="1" height="1"/><map_desc/></object>)",
       "grid 100000 x -5 refused"},
      {R"(<object rows="-1000" cols="1001"><rect width="1" height="1"/><map_desc/></object>)",
       "grid -1000 x 1001 refused (a negative side)"},
      {R"(<object rows="2" cols="2"/>)", "no \"rect\""},
      {R"(<object rows="2" cols="2"><map_desc/><rect width="1" height="1"/></object>)", "no \"rect\""},
      {R"(<object rows="2" cols="2"><rect width="1" height="1"/><map_desc start_i="2"/></object>)",
       "outside"},
      {R"(<object rows="2" cols="2"><rect width="1" height="1"/><map_desc start_j="-1"/></object>)",
       "outside"},
      {R"(<object><rect width="1" height="1"/><map_desc/></object>)", "outside"},
  };
  for (const auto& d : damaged) {
    gLog.clear();
    auto bad = Load<TLabyrinthObject>(d.xml);
    EXPECT_TRUE(Logged(d.logged)) << d.xml;
    EXPECT_FALSE(bad->mPlayable) << d.xml;
    EXPECT_GE(bad->mRows, 0);
    EXPECT_GE(bad->mCols, 0);
    bad->OnClick(TObjectMouseEvent{0, 0, 1, 0, nullptr});
    bad->OnShow();
    bad->Update(0.5f);
    EXPECT_FALSE(bad->IsPathFree(0, 0));
  }
}

TEST_F(PuzzleKinds, ReelStepOfNoHeightReleasesItsOutgoingPicture) {
  auto reel = Load<TSpinnerObject>(R"(<object dy="0"><img/><img/><img/></object>)");
  EXPECT_EQ(reel->GetShownIndex(), 0);
  reel->Step();
  EXPECT_EQ(reel->GetShownIndex(), 2);  // at once, not stuck on the picture it left
  EXPECT_FALSE(reel->mImages[0]->IsVisible());
  EXPECT_TRUE(reel->mImages[2]->IsVisible());
  reel->Step();
  EXPECT_EQ(reel->GetShownIndex(), 1);
}

TEST_F(PuzzleKinds, ReelsWithoutPicturesOrWithIndicesOutsideThemStayStill) {
  auto empty = Load<TSpinnerObject>(R"(<object dy="10"/>)");
  empty->Step();
  empty->Update(1.0f);
  EXPECT_EQ(empty->GetShownIndex(), -1);
  auto far = Load<TSpinnerObject>(R"(<object dy="10" cur="7"><img/><img/></object>)");
  EXPECT_EQ(far->GetShownIndex(), -1);
  far->Step();
  EXPECT_EQ(far->GetShownIndex(), -1);
  for (auto& image : far->mImages) EXPECT_FALSE(image->IsVisible());

  auto reel = Load<TSpinnerObject>(R"(<object dy="10" cur="1"><img/><img/></object>)");
  std::vector<uint8_t> bytes = Saved(*reel);
  for (int32_t bad : {2, -2, 1000}) {
    std::vector<uint8_t> damaged = bytes;
    size_t at = damaged.size() - 4;
    for (int i = 0; i < 4; ++i) damaged[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(bad) >> (8 * i));
    EXPECT_FALSE(Restore(*reel, damaged)) << bad;
    EXPECT_EQ(reel->GetShownIndex(), 1);
  }
  bytes.pop_back();
  EXPECT_FALSE(Restore(*reel, bytes));

  // A sequence whose "correct" list is short: the reels without an entry never match.
  std::unique_ptr<TSpinnerSequenceObject> seq(new TSpinnerSequenceObject());
  seq->mChildren.push_back(Load<TSpinnerObject>(R"(<object><img/></object>)").release());
  seq->mChildren.push_back(Load<TSpinnerObject>(R"(<object><img/></object>)").release());
  seq->mCorrect = {0};
  seq->OnLoaded();
  seq->Update(0.1f);
  EXPECT_FALSE(seq->IsLocked());
  seq->mCorrect = {0, 0};
  seq->Update(0.1f);
  EXPECT_TRUE(seq->IsLocked());

  // An echo without its reel draws only itself.
  auto echo = Load<TSpinnerEchoObject>(R"(<object objname="pocket.reel"><img/></object>)");
  echo->OnShow();
  EXPECT_EQ(echo->mSpinner, nullptr);
  echo->Draw(1.0f);
}

TEST_F(PuzzleKinds, WheelOfOnePictureFinishesItsRollAndTellsItsLock) {
  std::unique_ptr<TCaseLockObject> lock(new TCaseLockObject());
  lock->mChildren.push_back(
      Load<TSlideImageRotator>(R"(<object num_of_images="1" vis_rect="0.0.40.40"/>)").release());
  lock->mCombination = {0};
  lock->mDelay = 0.0f;
  kindtest::NoteListener notes;
  lock->mVisibleAfterEvent = {{TActionTarget{"", "", "door"}}};
  lock->SetListener(&notes);
  lock->OnLoaded();
  auto* wheel = static_cast<TSlideImageRotator*>(lock->mChildren[0]);
  EXPECT_TRUE(wheel->StartRoll());
  EXPECT_FALSE(wheel->mRotating);  // not stuck: the next roll starts
  EXPECT_EQ(notes.notes.size(), 1u);
  EXPECT_TRUE(wheel->StartRoll());
  EXPECT_EQ(notes.notes.size(), 2u);
}

// Only an index past the pictures is refused by the wheel itself: one below 0 shows the window
// above the strip. A saved index is kept whatever it is, and the next roll counts on from it,
// wrapping to the first picture past the last.
TEST_F(PuzzleKinds, WheelIndicesBelowThePicturesAreShownAndAnySavedIndexRollsOn) {
  auto wheel = Load<TSlideImageRotator>(R"(<object num_of_images="3" cur_image="-1" vis_rect="0.0.40.40"/>)");
  EXPECT_EQ(wheel->mCurImage, -1);
  EXPECT_EQ(wheel->mVisRect[1], -40);
  EXPECT_TRUE(wheel->SetImageIndex(-2));
  EXPECT_EQ(wheel->mVisRect[1], -80);
  EXPECT_FALSE(wheel->SetImageIndex(3));
  EXPECT_EQ(wheel->mCurImage, -2);
  EXPECT_TRUE(wheel->SetImageIndex(2));
  EXPECT_EQ(wheel->mVisRect[1], 80);
  const std::vector<uint8_t> bytes = Saved(*wheel);
  const struct {
    int16_t saved;
    int32_t afterRoll;
  } rows[] = {{3, 0}, {-1, 0}, {-5, -4}, {32767, 0}, {-32768, -32767}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.saved);
    // The index is the 16 bits before the rolling byte.
    std::vector<uint8_t> edited = bytes;
    edited[edited.size() - 3] = static_cast<uint8_t>(row.saved & 0xFF);
    edited[edited.size() - 2] = static_cast<uint8_t>((row.saved >> 8) & 0xFF);
    auto kept = Load<TSlideImageRotator>(R"(<object num_of_images="3" vis_rect="0.0.40.40" rtime="0.1"/>)");
    ASSERT_TRUE(Restore(*kept, edited));
    EXPECT_EQ(kept->mCurImage, row.saved);
    EXPECT_EQ(Saved(*kept), edited);
    EXPECT_TRUE(kept->StartRoll());
    kindtest::Step(*kept, 1.0f);
    EXPECT_EQ(kept->mCurImage, row.afterRoll);
  }
  EXPECT_TRUE(Restore(*wheel, bytes));
  EXPECT_EQ(Saved(*wheel), bytes);

  // A combination shorter than the wheels never opens.
  std::unique_ptr<TCaseLockObject> lock(new TCaseLockObject());
  lock->mChildren.push_back(Load<TSlideImageRotator>(R"(<object num_of_images="2"/>)").release());
  lock->mChildren.push_back(Load<TSlideImageRotator>(R"(<object num_of_images="2"/>)").release());
  lock->mCombination = {0};
  EXPECT_FALSE(lock->IsOpen());
  lock->mCombination = {0, 0};
  EXPECT_TRUE(lock->IsOpen());
}

// A shutter or gun without its parts still finishes; a shutter state of its own does nothing.
TEST_F(PuzzleKinds, BallKindsWithoutTheirPartsStillFinishAndAShutterStateOfItsOwnIsKept) {
  kindtest::NoteListener notes;
  auto shutter = Load<TShutterObject>(R"(<object shutter_offset="10" vae="a;b"/>)");
  shutter->SetListener(&notes);
  shutter->OnShow();
  shutter->ActivateDefault();
  kindtest::Step(*shutter, 0.3f);
  EXPECT_EQ(shutter->mState, TShutterObject::kOpen);
  EXPECT_EQ(notes.notes, (std::vector<std::string>{"show b", "show a"}));
  EXPECT_TRUE(Logged("no \"sh_ball\""));

  auto gun = Load<TGunBallObject>(R"(<object x="5" y="6" endX="50" endY="60" barrier="nothing"/>)");
  gun->ActivateDefault();
  kindtest::Step(*gun, 3.0f);
  EXPECT_EQ(gun->mState, TGunBallObject::kIdle);
  EXPECT_EQ(static_cast<int>(gun->GetX()), 5);
  EXPECT_EQ(static_cast<int>(gun->GetY()), 6);

  // A shutter state cut short is refused; a state of its own (9) is kept, and does nothing.
  std::vector<uint8_t> bytes = Saved(*shutter);
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
  EXPECT_FALSE(Restore(*shutter, cut));
  EXPECT_EQ(shutter->mState, TShutterObject::kOpen);
  std::vector<uint8_t> other = bytes;
  other[bytes.size() - 55] = 9;
  EXPECT_TRUE(Restore(*shutter, other));
  EXPECT_EQ(shutter->mState, 9);
  kindtest::Step(*shutter, 1.0f);
  EXPECT_EQ(Saved(*shutter), other);
  EXPECT_TRUE(Restore(*shutter, bytes));
  EXPECT_EQ(Saved(*shutter), bytes);
}
