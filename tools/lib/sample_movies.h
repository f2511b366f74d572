// Stage 1's water movies, entries 0 and 1 of its gimmick pack (words 1 and
// 2): "wqip" streams of kWaterMoviePictures 64 x 64 pictures, light bands
// moving over blue water in a loop; the second movie greener. They name no
// GS base pointer, so the decoder's default (0x3480) holds.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/lib/movie_encoder.h"

namespace tools {

constexpr int kWaterMovies = 2;
constexpr int kWaterMovieSize = 64;
constexpr int kWaterMoviePictures = 16;

// Picture k (0 to kWaterMoviePictures - 1; the loop's next picture is 0
// again) of movie m.
movie::Picture water_movie_picture(int m, int k);
// The options its pictures are coded with.
movie::Options water_movie_options();
std::vector<uint8_t> sample_water_movie(int m);

}  // namespace tools
