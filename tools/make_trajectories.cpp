// Writes "trajectories.dat" from a small text description, computing every segment length
// with the game's own spline code so the stored lengths match what the followers measure.
//
//   make_trajectories <description.txt> <out.dat>          writes the file
//   make_trajectories --check <description.txt> <file.dat> exit 1 when the file differs
//
// Description: one item per line; '#' starts a comment.
//   trajectory <name>            starts a path (at most 19 characters, no blanks)
//   point <x> <y> [key=value...] adds a point; keys: scale, angle (degrees), anglefactor,
//                                scalefactor (defaults 1, 0, 1, 1)
#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "graphics/TTrajectory.h"

namespace {

bool Fail(int line, const std::string& what) {
  std::cerr << "line " << line << ": " << what << "\n";
  return false;
}

bool ParseDescription(std::istream& in, std::vector<TTrajectory>& paths) {
  std::string text;
  int line = 0;
  while (std::getline(in, text)) {
    ++line;
    size_t hash = text.find('#');
    if (hash != std::string::npos) text.erase(hash);
    std::istringstream words(text);
    std::string word;
    if (!(words >> word)) continue;
    if (word == "trajectory") {
      TTrajectory t;
      if (!(words >> t.mName)) return Fail(line, "trajectory without a name");
      if (t.mName.size() > TTrajectoryStore::kNameSize - 1)
        return Fail(line, "name longer than 19 characters");
      paths.push_back(t);
    } else if (word == "point") {
      if (paths.empty()) return Fail(line, "point before any trajectory");
      TTrajectoryPoint p;
      if (!(words >> p.x >> p.y)) return Fail(line, "point needs x and y");
      std::string pair;
      while (words >> pair) {
        size_t eq = pair.find('=');
        if (eq == std::string::npos) return Fail(line, "expected key=value, got " + pair);
        std::string key = pair.substr(0, eq);
        float value = std::stof(pair.substr(eq + 1));
        if (key == "scale")
          p.scale = value;
        else if (key == "angle")
          p.angle = value * 3.1415927f / 180.0f;
        else if (key == "anglefactor")
          p.angleFactor = value;
        else if (key == "scalefactor")
          p.scaleFactor = value;
        else
          return Fail(line, "unknown key " + key);
      }
      paths.back().mPoints.push_back(p);
    } else {
      return Fail(line, "unknown item " + word);
    }
  }
  for (TTrajectory& t : paths) {
    if (t.mPoints.empty()) return Fail(line, "trajectory " + t.mName + " has no points");
    t.mCount = static_cast<uint32_t>(t.mPoints.size());
    t.ComputeSegmentLengths();
    t.ComputeLength();
  }
  return true;
}

std::string ReadAll(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream all;
  all << in.rdbuf();
  return all.str();
}

}  // namespace

int main(int argc, char** argv) {
  bool check = argc == 4 && std::string(argv[1]) == "--check";
  if (argc != 3 && !check) {
    std::cerr << "usage: make_trajectories [--check] <description.txt> <trajectories.dat>\n";
    return 2;
  }
  const char* source = argv[check ? 2 : 1];
  const char* target = argv[check ? 3 : 2];
  std::ifstream in(source);
  if (!in) {
    std::cerr << "cannot read " << source << "\n";
    return 2;
  }
  std::vector<TTrajectory> paths;
  if (!ParseDescription(in, paths)) return 2;
  std::vector<const TTrajectory*> ptrs;
  for (const TTrajectory& t : paths) ptrs.push_back(&t);
  std::string bytes = SerializeTrajectories(ptrs);

  if (check) {
    if (ReadAll(target) != bytes) {
      std::cerr << target << " is not what " << source << " gives; run make_trajectories again\n";
      return 1;
    }
    return 0;
  }
  std::ofstream out(target, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) {
    std::cerr << "cannot write " << target << "\n";
    return 2;
  }
  std::cout << "wrote " << paths.size() << " trajectories to " << target << "\n";
  return 0;
}
