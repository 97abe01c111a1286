#include "platform/host/offline_host.h"

#include "platform/host/status_line.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

OfflineHost::OfflineHost(std::string record_dir,
                         std::string video_file,
                         std::string wav_file,
                         uint32_t (*ticks)())
    : record_dir_(std::move(record_dir)), video_file_(std::move(video_file)),
      wav_file_(std::move(wav_file)), ticks_(ticks)
{}

OfflineHost::~OfflineHost()
{
    Close();
}

bool OfflineHost::Open()
{
    std::vector<std::string> wav_paths;
    if (!record_dir_.empty()) {
        if (mkdir(record_dir_.c_str(), 0777) != 0 && errno != EEXIST) {
            HostError("cannot create \"%s\": %s", record_dir_.c_str(), std::strerror(errno));
            return false;
        }
        const std::string tsv = record_dir_ + "/frames.tsv";
        tsv_                  = std::fopen(tsv.c_str(), "w");
        if (tsv_ == nullptr || std::fputs("frame\tseconds\tplayer_ticks\n", tsv_) < 0 ||
            std::fflush(tsv_) != 0) {
            HostError("cannot write \"%s\": %s", tsv.c_str(), std::strerror(errno));
            return false;
        }
        encoder_ = std::make_unique<FrameEncoder>(record_dir_, tsv_);
        wav_paths.push_back(record_dir_ + "/audio.wav");
    }
    if (!video_file_.empty()) {
        video_ = std::make_unique<VideoEncoder>();
        if (!video_->Open(video_file_)) {
            return false;
        }
        wav_paths.push_back(video_->TemporaryWavPath());
    }
    if (!wav_file_.empty()) {
        wav_paths.push_back(wav_file_);
    }
    for (const std::string& path : wav_paths) {
        wavs_.push_back(std::make_unique<WavWriter>());
        if (!wavs_.back()->Open(path)) {
            return false;
        }
    }
    open_ = true;
    return true;
}

bool OfflineHost::Close()
{
    if (!open_) {
        return !failed_;
    }
    open_ = false;
    EndStatus();
    uint64_t last_frame = frames_;
    if (encoder_) {
        last_frame = encoder_->Finish(); // the queued frames go to disk first
        EncoderFailed();
        encoder_.reset();
    }
    if (MachineQuitRequested() && !failed_) {
        HostError("the recording was cut short by a signal at %.2f s of machine time; its files "
                  "hold what was made until then",
                  seconds_);
    }
    if (tsv_ != nullptr) {
        if (std::fclose(tsv_) != 0 && !failed_) {
            HostError(
                "cannot write \"%s/frames.tsv\": %s", record_dir_.c_str(), std::strerror(errno));
            failed_ = true;
        }
        tsv_ = nullptr;
        RemoveStaleFrames(last_frame);
    }
    for (auto& wav : wavs_) {
        failed_ |= !wav->Close();
    }
    if (video_ && !failed_) {
        failed_ |= !video_->Finish(video_->TemporaryWavPath(), frames_);
    }
    video_.reset(); // its private folder goes with it
    return !failed_;
}

// Numbered frames are the recorder's own: those past this recording's last are an earlier one's,
// and so is a part frame a killed run left after its last whole one.
void OfflineHost::RemoveStaleFrames(uint64_t last_frame)
{
    for (uint64_t frame = last_frame + 1;; ++frame) {
        const std::string path = record_dir_ + FrameEncoder::FrameName(frame);
        unlink((path + ".part").c_str());
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
            return;
        }
        unlink(path.c_str());
    }
}

void OfflineHost::Fail()
{
    failed_ = true;
    RequestMachineQuit(); // the show winds down at once, as on a quit
}

void OfflineHost::VideoModeChanged(uint8_t mode)
{
    graphics_ = mode == 0x13;
}

// The encoder's first fault, reported here on the machine's thread in one line.
bool OfflineHost::EncoderFailed()
{
    if (!encoder_ || !encoder_->Failed()) {
        return false;
    }
    if (!failed_) {
        HostError("%s", encoder_->Error().c_str());
        Fail();
    }
    return true;
}

void OfflineHost::ShowProgress()
{
    const double elapsed = StatusElapsedSeconds();
    const double total   = StatusTotalSeconds();
    char line[128];
    int used = total > 0 ? std::snprintf(line, sizeof line, "%.1f of %.0f s", seconds_, total)
                         : std::snprintf(line, sizeof line, "%.1f s", seconds_);
    if (frames_ > 0) {
        used += std::snprintf(line + used,
                              sizeof line - static_cast<size_t>(used),
                              ", frame %llu",
                              static_cast<unsigned long long>(frames_));
    }
    if (elapsed > 0.5) {
        std::snprintf(
            line + used, sizeof line - static_cast<size_t>(used), ", %.1fx", seconds_ / elapsed);
    }
    ShowStatus(line);
}

void OfflineHost::Retrace(uint64_t number,
                          MachineTime time,
                          const uint8_t* pixels,
                          const uint8_t* dac)
{
    if (failed_ || EncoderFailed()) {
        return;
    }
    seconds_ = MachineSeconds(time);
    // The line is shown a few times a second of wall time at most, and offline runs go many times
    // faster than the machine: formatting it at every retrace would cost more than the sound.
    if (number % 16 == 0) {
        ShowProgress();
    }
    if (!graphics_) {
        return; // only the graphics screen is recorded
    }
    ++frames_;
    if (encoder_) {
        // A frame an earlier recording left under this number goes now, on this thread, which
        // has time to spare: replacing it would cost the encoder as much as writing the frame.
        unlink((record_dir_ + FrameEncoder::FrameName(frames_)).c_str());
    }
    if (encoder_ &&
        !encoder_->Add(
            frames_, MachineSeconds(time), ticks_ != nullptr ? ticks_() : 0u, pixels, dac)) {
        EncoderFailed();
        return;
    }
    if (video_ && !video_->AddFrame(pixels, dac)) {
        Fail();
    }
}

void OfflineHost::AudioFrames(const float* stereo, int frames, uint32_t rate_hz)
{
    if (wavs_.empty() || failed_) {
        return;
    }
    if (rate_hz_ == 0) {
        rate_hz_ = rate_hz;
        for (auto& wav : wavs_) {
            wav->SetRate(rate_hz);
        }
    }
    const float* sound = stereo;
    size_t count       = static_cast<size_t>(frames);
    if (rate_hz != rate_hz_ || resampler_) {
        if (!resampler_) {
            resampler_ = std::make_unique<Resampler>(rate_hz_);
        }
        resampled_.clear();
        resampler_->Convert(stereo, frames, rate_hz, resampled_);
        sound = resampled_.data();
        count = resampled_.size() / 2;
    }
    for (auto& wav : wavs_) {
        wav->Write(sound, count);
        if (wav->Failed()) {
            Fail();
            return;
        }
    }
}
