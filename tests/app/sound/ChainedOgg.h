// A chained Ogg file made of a clip: its pages repeated, each repetition a logical stream of its
// own. Used by the sound tests and the sound bench.
#pragma once

#include <string>

// The Ogg file of the clip's pages repeated `links` times, each repetition a logical stream of
// its own (its serial number changed, each page's check sum made again): a chained file, which
// plays the clip that many times in a row and whose decoder keeps the headers of every link.
std::string ChainedOgg(const std::string& clip, int links);
