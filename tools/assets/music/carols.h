// The song's sections, in playing order. Each writes its own tempo on its first row (and the
// speed where the song starts or loops), so each sounds the same however it is reached.
#pragma once

#include "score.h"

// The roles of the four channels. Channel 1 carries the drums: struck on nearly every eighth with
// accents, it is the channel whose volume the scroller's caption flashes with.
constexpr int MelodyChannel = 0;
constexpr int DrumChannel   = 1;
constexpr int BassChannel   = 2;
constexpr int ChordChannel  = 3;

// Two bars of bells and sleigh bells in C major that run into the first carol; 32 rows.
Score MakeIntro();
// "Jingle Bells" (J. Pierpont), the chorus, C major, 170: bells first, then the lead.
Score MakeJingleBells();
// "God Rest Ye Merry, Gentlemen" (traditional), E minor, 155, ending on E major.
Score MakeGodRestYe();
// "Deck the Halls" (traditional Welsh), F major, 150, swung.
Score MakeDeckTheHalls();
// "We Wish You a Merry Christmas" (traditional), G major in 3/4, 140, slowing into the last
// chord.
Score MakeWeWishYou();
