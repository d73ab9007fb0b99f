#include "app/desktop/text.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace desktop {
namespace {
constexpr int kReferencePixels = 100;
}

std::string FindFontFile(const std::string& family) {
  FcConfig* config = FcInitLoadConfigAndFonts();
  if (!config) throw std::runtime_error("fontconfig could not be initialised");
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(config, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(config, pattern, &result);
  std::string file;
  if (match) {
    FcChar8* path = nullptr;
    if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) file = reinterpret_cast<char*>(path);
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  FcConfigDestroy(config);
  if (file.empty()) throw std::runtime_error("no font matches \"" + family + "\" (install fonts-dejavu-core)");
  return file;
}

Font::Font(const std::string& family) : file_(FindFontFile(family)) {
  if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
  if (!AtPixels(kReferencePixels)) throw std::runtime_error(file_ + ": " + TTF_GetError());
}

Font::~Font() {
  for (auto& [size, font] : sizes_)
    if (font) TTF_CloseFont(font);
}

TTF_Font* Font::AtPixels(int pixels) {
  pixels = std::clamp(pixels, 4, 400);
  auto it = sizes_.find(pixels);
  if (it != sizes_.end()) return it->second;
  TTF_Font* font = TTF_OpenFont(file_.c_str(), pixels);
  if (font) TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
  sizes_[pixels] = font;
  return font;
}

float Font::LineWidth(const std::string& text, float size) {
  if (text.empty()) return 0.0f;
  auto it = widths_.find(text);
  if (it == widths_.end()) {
    int w = 0, h = 0;
    if (TTF_SizeUTF8(AtPixels(kReferencePixels), text.c_str(), &w, &h) != 0) w = 0;
    if (widths_.size() > 20000) widths_.clear();  // texts typed or counted up forever stay bounded
    it = widths_.emplace(text, w).first;
  }
  return static_cast<float>(it->second) * size / kReferencePixels;
}

float Font::LineHeight(float size) {
  return static_cast<float>(TTF_FontLineSkip(AtPixels(kReferencePixels))) * size / kReferencePixels;
}

TextCache::~TextCache() {
  for (auto& [key, entry] : entries_) glDeleteTextures(1, &entry.texture);
}

const TextCache::Entry* TextCache::Get(const std::string& line, int pixels, long long frame) {
  if (line.empty() || pixels < 1) return nullptr;
  std::string key = std::to_string(pixels) + '|' + line;
  auto it = entries_.find(key);
  if (it != entries_.end()) {
    it->second.lastUsed = frame;
    return &it->second;
  }
  TTF_Font* font = font_.AtPixels(pixels);
  if (!font) return nullptr;
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return nullptr;
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ABGR8888, 0);
  SDL_FreeSurface(rendered);
  if (!rgba) return nullptr;
  Entry entry;
  entry.width = rgba->w;
  entry.height = rgba->h;
  entry.lastUsed = frame;
  glGenTextures(1, &entry.texture);
  glBindTexture(GL_TEXTURE_2D, entry.texture);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, rgba->pitch / 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, rgba->w, rgba->h, 0, GL_RGBA, GL_UNSIGNED_BYTE, rgba->pixels);
  glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  SDL_FreeSurface(rgba);
  return &entries_.emplace(std::move(key), entry).first->second;
}

void TextCache::Trim(long long frame) {
  for (auto it = entries_.begin(); it != entries_.end();) {
    if (frame - it->second.lastUsed > 120) {
      glDeleteTextures(1, &it->second.texture);
      it = entries_.erase(it);
    } else {
      ++it;
    }
  }
}

}  // namespace desktop
