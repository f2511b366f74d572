/*
 * Draws the water movies' pictures from two crossing sine bands and encodes them into one stream
 * per movie. A picture depends on nothing but its movie and picture number, so each can be drawn
 * alone and in any order.
 */
#include "tools/lib/sample_movies.h"

#include <algorithm>
#include <cmath>

namespace tools {

movie::Picture water_movie_picture(int m, int k) {
  movie::Picture p;
  p.w = p.h = kWaterMovieSize;
  // Two bands crossing at a slant, whole waves across the picture so that
  // it tiles, each a whole wave along in one loop.
  const double base[2][3] = {{18, 52, 128}, {16, 84, 72}};
  const double light[2][3] = {{150, 170, 120}, {120, 170, 90}};
  const double t = static_cast<double>(k) / kWaterMoviePictures;
  for (int y = 0; y < p.h; ++y) {
    for (int x = 0; x < p.w; ++x) {
      const double u = static_cast<double>(x) / p.w, v = static_cast<double>(y) / p.h;
      // Cutting off the negative half before the even power keeps one bright band per wave instead
      // of two; the power narrows it.
      const double a = std::pow(std::max(0.0, std::sin(2 * M_PI * (2 * u + v + t))), 6);
      const double b = std::pow(std::max(0.0, std::sin(2 * M_PI * (u - 2 * v - t))), 8);
      // Where both bands peak the sum would be 1.3, hence the cap.
      const double l = std::min(1.0, 0.8 * a + 0.5 * b);
      for (int c = 0; c < 3; ++c)
        p.rgba.push_back(static_cast<uint8_t>(std::clamp(base[m][c] + light[m][c] * l, 0.0, 255.0)));
      p.rgba.push_back(0x80);
    }
  }
  return p;
}

movie::Options water_movie_options() {
  movie::Options o;
  o.quantiser = 4;
  return o;
}

std::vector<uint8_t> sample_water_movie(int m) {
  std::vector<movie::Bytes> pictures;
  for (int k = 0; k < kWaterMoviePictures; ++k)
    pictures.push_back(movie::encode_picture(water_movie_picture(m, k), water_movie_options()));
  return movie::write_wqip(pictures, kWaterMovieSize, kWaterMovieSize, movie::WqHeader{});
}

}  // namespace tools
