// Integer sine and cosine tables: every angle of the scroller indexes them.
//
// An angle of 1 is 1/N of a full turn (N = 1,024 in the show, so 256 is a quarter turn); any
// integer angle becomes an index by AND TrigMask, which also folds negative angles (-1 -> N - 1).
// Entries carry 8 fraction bits: 256 stands for 1.0.
#pragma once

#include <cstdint>

extern int16_t* SinTable;
extern int16_t* CosTable;
extern uint16_t TrigMask;

// Builds SinTable and CosTable with 2^size_exponent entries (the exponent clamped to 1..14) and
// sets TrigMask. Once at start-up, before anything reads the tables; an exhausted heap ends the
// program with run-time error 203. Building again (tests) replaces the tables.
void BuildTrigTables(int size_exponent);
