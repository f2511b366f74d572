#include "tools/lib/effect_writer.h"

#include <cstring>
#include <stdexcept>

#include "effects/framework/cvtexmanager.h"

namespace tools {

namespace {

void pad16(std::vector<uint8_t>& out) { out.resize((out.size() + 15) & ~size_t{15}, 0); }

void put_u32(std::vector<uint8_t>& out, size_t at, uint32_t v) { std::memcpy(out.data() + at, &v, 4); }

}  // namespace

std::vector<uint8_t> build_effect_texture_block(const std::vector<EffectTexture>& textures) {
  std::vector<uint8_t> out(sizeof(CVTEXBLOCK), 0);
  pad16(out);
  CVTEXBLOCK head{};
  head.slot_map = static_cast<uint32_t>(out.size());
  for (const EffectTexture& t : textures) {
    if (t.slot < -128 || t.slot > 127) throw std::invalid_argument("an effect texture slot outside a signed byte");
    out.push_back(static_cast<uint8_t>(static_cast<int8_t>(t.slot)));
  }
  pad16(out);
  const size_t pack = out.size();
  head.tex_pack = static_cast<uint32_t>(pack);
  out.resize(pack + 4 + 4 * textures.size(), 0);
  put_u32(out, pack, static_cast<uint32_t>(textures.size()));
  for (size_t i = 0; i < textures.size(); ++i) {
    if (textures[i].picture.empty()) continue;
    pad16(out);
    put_u32(out, pack + 4 + 4 * i, static_cast<uint32_t>(out.size() - pack));
    out.insert(out.end(), textures[i].picture.begin(), textures[i].picture.end());
  }
  pad16(out);
  std::memcpy(out.data(), &head, sizeof head);
  return out;
}

}  // namespace tools
