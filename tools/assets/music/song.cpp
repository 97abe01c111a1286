#include "song.h"

#include "carols.h"
#include "samples.h"
#include "score.h"

namespace {

void Append(ModSong& song, const Score& section)
{
    for (const ModPattern& pattern : CutPatterns(section)) {
        song.order.push_back(static_cast<uint8_t>(song.patterns.size()));
        song.patterns.push_back(pattern);
    }
}

} // namespace

ModSong MakeSong()
{
    ModSong song;
    song.title                      = "yuletide carols";
    song.samples[BellSample - 1]    = MakeBell();
    song.samples[LeadSample - 1]    = MakeLead();
    song.samples[BassSample - 1]    = MakeBass();
    song.samples[ChordSample - 1]   = MakeChord();
    song.samples[KickSample - 1]    = MakeKick();
    song.samples[SnareSample - 1]   = MakeSnare();
    song.samples[HatSample - 1]     = MakeHat();
    song.samples[SoftHatSample - 1] = MakeSoftHat();
    song.samples[SleighSample - 1]  = MakeSleighBells();

    Append(song, MakeIntro());
    Append(song, MakeJingleBells());
    Append(song, MakeGodRestYe());
    Append(song, MakeDeckTheHalls());
    // The last row jumps back to Jingle Bells, the same place the restart position names, so every
    // player loops the same way whether it honours the restart byte or not.
    Score finale = MakeWeWishYou();
    PutSongEffect(
        finale, static_cast<int>(finale.rows.size()) - 1, PositionJump, SongRestartPosition);
    Append(song, finale);
    song.restart_position = SongRestartPosition;
    return song;
}
