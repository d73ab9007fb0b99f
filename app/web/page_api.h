// What the page's script calls (web/page.js), exported from the module by name. Positions are
// CSS pixels from the canvas's top left; pointer 0 is the mouse, touches have ids of their own.
// Each does nothing before the front end is open.
#pragma once

extern "C" {

// A press; 1 when the canvas or an ad took it (the page then keeps the browser's own gestures
// out of it).
int sw_pointer_down(int pointer, double x, double y);
void sw_pointer_move(int pointer, double x, double y);
void sw_pointer_up(int pointer, double x, double y);
// A touch the browser took back (a system gesture): released without a click.
void sw_pointer_cancel(int pointer);
// The mouse over the canvas with no button down.
void sw_hover(double x, double y);

// A key by its KeyboardEvent.code; 1 when the game uses the key (the page then keeps the
// browser's own use of it, such as scrolling, out).
int sw_key(int down, const char* code);
// The back button pressed (1) and let go (0): Escape to the game, the page keeping its own
// notion of whether there is a keyboard.
int sw_back(int down);
// 1 while an entry field has the focus: the page shows the phone's keyboard.
int sw_editing();
// Typed text (UTF-8), a deleted character, the end of typing into the field.
void sw_text(const char* text);
void sw_backspace();
void sw_end_editing();

// The page hidden (0) or shown again (1): the app goes to the background or comes back.
void sw_page_visible(int visible);

// 1 while the game wants the screen kept awake (a level or an ad playing).
int sw_wants_awake();

// Sound starts at the player's first touch (the browsers' autoplay rule): the audio context's
// rate and channels. sw_audio_mix fills frames * channels interleaved floats at out.
void sw_audio_start(int rate, int channels);
void sw_audio_mix(float* out, int frames);
}
