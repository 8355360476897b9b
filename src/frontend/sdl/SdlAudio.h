#pragma once
// Sounds the scene's sound players through SDL2_mixer: each frame the one-shots they collected play
// on free channels, and each looping player (music) keeps its own reserved channel with its volume.
// Sound files are content/sounds/<name>.wav. Without an audio device the game runs silent (the reason
// is logged once). It keeps a record of what it started on the mixer, for scripts and tests.

#include <filesystem>
#include <map>
#include <string>

struct Mix_Chunk;

namespace Kestrov::Engine {
class SoundPlayer;
class World;
}  // namespace Kestrov::Engine

namespace Kestrov::FrontEnd {

class SdlAudio {
public:
    explicit SdlAudio(std::filesystem::path soundFolder);
    ~SdlAudio();
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    bool available() const { return open_; }
    void Update(Engine::World& world);

    // The record: "sounds" gives every one-shot started so far with its count, by name
    // ("land:12 match:9 swap:1", "none" before the first); "music" the loop playing ("none" when
    // silent). "" for another name.
    std::string Record(const std::string& what) const;

private:
    // Looping players get one of these reserved channels each.
    static constexpr int kLoopChannels = 4;
    struct Loop {
        int channel = -1;
        std::string clip;
        int playCount = -1;
        bool playing = false;
    };

    Mix_Chunk* Chunk(const std::string& name);

    std::filesystem::path soundFolder_;
    bool open_ = false;
    std::map<std::string, Mix_Chunk*> chunks_;  // Null for a file that failed (reported once).
    std::map<const Engine::SoundPlayer*, Loop> loops_;
    std::map<std::string, int> started_;
};

}  // namespace Kestrov::FrontEnd
