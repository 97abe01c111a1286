// Integer sine and cosine tables, 8 fraction bits (256 = 1.0).
#pragma once

// Builds SinTable and CosTable with 2^size_exponent entries and sets TrigMask.
void BuildTrigTables(int size_exponent);
