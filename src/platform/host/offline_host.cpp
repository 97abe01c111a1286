#include "platform/host/offline_host.h"

#include "platform/host/png_writer.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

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
            std::fprintf(stderr,
                         "yuletide: cannot create \"%s\": %s\n",
                         record_dir_.c_str(),
                         std::strerror(errno));
            return false;
        }
        const std::string tsv = record_dir_ + "/frames.tsv";
        tsv_                  = std::fopen(tsv.c_str(), "w");
        if (tsv_ == nullptr) {
            std::fprintf(stderr, "yuletide: cannot write \"%s\"\n", tsv.c_str());
            return false;
        }
        std::fprintf(tsv_, "frame\tseconds\tplayer_ticks\n");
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
    if (tsv_ != nullptr) {
        failed_ |= std::fclose(tsv_) != 0;
        tsv_ = nullptr;
    }
    for (auto& wav : wavs_) {
        failed_ |= !wav->Close();
    }
    if (video_) {
        failed_ |= !video_->Finish(video_->TemporaryWavPath());
        std::remove(video_->TemporaryWavPath().c_str());
    }
    return !failed_;
}

void OfflineHost::VideoModeChanged(uint8_t mode)
{
    graphics_ = mode == 0x13;
}

void OfflineHost::Retrace(uint64_t, MachineTime time, const uint8_t* pixels, const uint8_t* dac)
{
    if (!graphics_ || failed_) {
        return; // only the graphics screen is recorded
    }
    ++frames_;
    if (!record_dir_.empty()) {
        char name[32];
        std::snprintf(name, sizeof name, "/%06llu.png", static_cast<unsigned long long>(frames_));
        failed_ |= !WriteIndexedPng(record_dir_ + name, pixels, 320, 200, dac, 5, 6);
        std::fprintf(tsv_,
                     "%llu\t%.6f\t%u\n",
                     static_cast<unsigned long long>(frames_),
                     MachineSeconds(time),
                     ticks_ != nullptr ? ticks_() : 0u);
    }
    if (video_) {
        video_->AddFrame(pixels, dac);
    }
}

void OfflineHost::AudioFrames(const float* stereo, int frames, uint32_t rate_hz)
{
    if (wavs_.empty()) {
        return;
    }
    if (rate_hz_ == 0) {
        rate_hz_ = rate_hz;
        for (auto& wav : wavs_) {
            wav->SetRate(rate_hz);
        }
    }
    if (rate_hz == rate_hz_ && !resampler_) {
        for (auto& wav : wavs_) {
            wav->Write(stereo, static_cast<size_t>(frames));
        }
        return;
    }
    if (!resampler_) {
        resampler_ = std::make_unique<Resampler>(rate_hz_);
    }
    resampled_.clear();
    resampler_->Convert(stereo, frames, rate_hz, resampled_);
    for (auto& wav : wavs_) {
        wav->Write(resampled_.data(), resampled_.size() / 2);
    }
}
