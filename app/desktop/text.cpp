/*
 * Renders lines of text into texture atlases and finds them again by size and content. Font opens
 * the file once for each pixel size; TextCache::Get draws a missing line with it, has Place
 * reserve a rectangle, and uploads the coverage there. Trim may empty the whole atlas, which
 * leaves earlier Entry pointers dangling, so it belongs between frames. The cache holds the Font
 * by reference and must not outlive it.
 */
#include "app/desktop/text.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace desktop {
namespace {
constexpr int kReferencePixels = 100;
}

Font::Font(const std::string& file) : file_(file) {
  if (!TTF_WasInit() && TTF_Init() != 0) throw std::runtime_error(std::string("SDL_ttf: ") + TTF_GetError());
  // Opening one size now makes a missing or broken file fail here, not at the first label.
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
  // A failed open is stored too, as null, so the file is not tried again for that size.
  sizes_[pixels] = font;
  return font;
}

int Font::DrawnWidth(const std::string& text, int pixels) {
  int w = 0, h = 0;
  if (text.empty() || TTF_SizeUTF8(AtPixels(pixels), text.c_str(), &w, &h) != 0) return 0;
  return w;
}

TextCache::~TextCache() { Clear(); }

void TextCache::Clear() {
  for (Page& page : pages_) glDeleteTextures(1, &page.texture);
  pages_.clear();
  entries_.clear();
}

bool TextCache::Place(int w, int h, Page** page, int* x, int* y) {
  if (w > kPage || h > kPage) return false;
  // Only the last page is tried. If it lacks room the first pass adds an empty page, and the
  // second pass fits there, as the line is no larger than a page.
  for (int attempt = 0; attempt < 2; ++attempt) {
    if (!pages_.empty()) {
      Page& p = pages_.back();
      if (p.x + w > kPage) {  // next shelf
        p.x = 0;
        p.y += p.rowHeight + 1;
        p.rowHeight = 0;
      }
      if (p.y + h <= kPage) {
        *page = &p;
        *x = p.x;
        *y = p.y;
        p.x += w + 1;
        p.rowHeight = std::max(p.rowHeight, h);
        return true;
      }
    }
    // A new page: the one before is full until the atlas starts afresh between frames.
    Page fresh;
    glGenTextures(1, &fresh.texture);
    glBindTexture(GL_TEXTURE_2D, fresh.texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, kPage, kPage, 0, GL_RED, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Coverage in red, read as white with that alpha.
    GLint swizzle[4] = {GL_ONE, GL_ONE, GL_ONE, GL_RED};
    glTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_SWIZZLE_RGBA, swizzle);
    pages_.push_back(fresh);
  }
  return false;
}

const TextCache::Entry* TextCache::Get(const std::string& line, int pixels, long long frame) {
  if (line.empty() || pixels < 1) return nullptr;
  // The bar ends the number: without it size 1 with "2a" and size 12 with "a" would share a key.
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
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  if (!argb) return nullptr;
  Page* page = nullptr;
  int x = 0, y = 0;
  if (!Place(argb->w, argb->h, &page, &x, &y)) {
    SDL_FreeSurface(argb);
    return nullptr;
  }
  scratch_.resize(static_cast<std::size_t>(argb->w) * static_cast<std::size_t>(argb->h));
  for (int row = 0; row < argb->h; ++row) {
    const auto* in =
        reinterpret_cast<const std::uint32_t*>(static_cast<const std::uint8_t*>(argb->pixels) + row * argb->pitch);
    for (int col = 0; col < argb->w; ++col)
      scratch_[static_cast<std::size_t>(row * argb->w + col)] = static_cast<std::uint8_t>(in[col] >> 24);
  }
  glBindTexture(GL_TEXTURE_2D, page->texture);
  // The packed rows are as long as the line is wide; at the default alignment of 4 a width of 5
  // would be read as 8.
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, argb->w, argb->h, GL_RED, GL_UNSIGNED_BYTE, scratch_.data());
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  Entry entry;
  entry.texture = page->texture;
  entry.width = argb->w;
  entry.height = argb->h;
  entry.u0 = static_cast<float>(x) / kPage;
  entry.v0 = static_cast<float>(y) / kPage;
  entry.u1 = static_cast<float>(x + argb->w) / kPage;
  entry.v1 = static_cast<float>(y + argb->h) / kPage;
  entry.lastUsed = frame;
  SDL_FreeSurface(argb);
  // unordered_map keeps its elements in place when it grows, so pointers handed out earlier stay
  // valid.
  return &entries_.emplace(std::move(key), entry).first->second;
}

void TextCache::Trim(long long frame) {
  bool stale = false;
  for (auto& [key, entry] : entries_) stale = stale || frame - entry.lastUsed > 120;
  // Shelves cannot give back single lines: once a page is full and old lines linger, start over.
  bool crowded = pages_.size() > 1 || (!pages_.empty() && pages_.back().y > kPage * 3 / 4);
  // If crowded but every line is recent, the atlas grows instead. Clearing also drops lines still
  // in use, which Get renders again.
  if (crowded && stale) Clear();
}

}  // namespace desktop
