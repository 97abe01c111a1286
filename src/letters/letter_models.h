// The 28 extruded letter models: "A".."Z" are 1..26, "!" 27, "?" 28.
#pragma once

constexpr int LetterModelCount = 28;

// Builds model `letter` (1..28) from its outline data; once per model at start-up.
void PrepareLetterModel(int letter);
