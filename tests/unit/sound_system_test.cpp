// SoundSystem against a recording audio library: the order of calls, the volume rules,
// the music switch, and the guards of playSample.
#include "sound/sound_system.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace veldmoor {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// An audio library that records every call as text and answers as configured.
struct RecordingLibrary {
    // Each entry is the function name followed by its arguments, separated by spaces, so one
    // ElementsAre checks both the order and the values.
    std::vector<std::string> calls;
    // When false, init is still logged before it reports failure, and errorCode then says which
    // kind of failure it was.
    bool initSucceeds = true;
    int errorCode = kAudioErrorDevice;
    // 73 differs from 100, which start sets first, and from the settings used in the tests, so a
    // restored volume can be told from one that was set.
    int volumeFound = 73;
    // The answer of channelIsActive; playSample takes a nonzero value as still playing.
    int active = 0;

    // The lambdas in table() capture nothing, so the context pointer is their way back to the
    // recorder.
    static RecordingLibrary& of(void* c) { return *static_cast<RecordingLibrary*>(c); }
    static void log(void* c, std::string text) { of(c).calls.push_back(std::move(text)); }

    // The table stores this as its context. The recorder therefore has to stay at the same address
    // and outlive the SoundSystem, which is why the tests declare audio before sound.
    AudioLibrary table() {
        AudioLibrary t;
        t.context = this;
        t.init = [](void* c, int device, std::uint32_t frequency, std::uint32_t flags) {
            log(c, "init " + std::to_string(device) + " " + std::to_string(frequency) + " " + std::to_string(flags));
            return of(c).initSucceeds;
        };
        t.errorGetCode = [](void* c) {
            log(c, "errorGetCode");
            return of(c).errorCode;
        };
        t.start = [](void* c) { log(c, "start"); };
        t.getVolume = [](void* c) {
            log(c, "getVolume");
            return of(c).volumeFound;
        };
        t.setVolume = [](void* c, int v) { log(c, "setVolume " + std::to_string(v)); };
        t.set3DFactors = [](void* c, float d, float r, float p) {
            // The casts make the log read "-1 1 -1", where to_string on a float would print six
            // decimals. They also drop fractions, so a factor of 0.5 would be logged as 0.
            log(c, "set3DFactors " + std::to_string(int(d)) + " " + std::to_string(int(r)) + " " + std::to_string(int(p)));
        };
        t.apply3D = [](void* c) { log(c, "apply3D"); };
        t.sampleLoad = [](void* c, std::span<const std::uint8_t> bytes, std::uint32_t max, std::uint32_t flags) {
            log(c, "sampleLoad " + std::to_string(bytes.size()) + " " + std::to_string(max) + " " + std::to_string(flags));
            // An empty buffer yields handle 0, which stands for a failed load. Otherwise the
            // sample is 7 and its channel 70, so the log shows which of the two handles a call
            // received.
            return bytes.empty() ? AudioHandle{0} : AudioHandle{7};
        };
        t.sampleGetChannel = [](void* c, AudioHandle s, bool onlyNew) {
            log(c, "sampleGetChannel " + std::to_string(s) + " " + std::to_string(onlyNew));
            return AudioHandle{70};
        };
        t.channelIsActive = [](void* c, AudioHandle ch) {
            log(c, "channelIsActive " + std::to_string(ch));
            return of(c).active;
        };
        t.channelPlay = [](void* c, AudioHandle ch, bool restart) {
            log(c, "channelPlay " + std::to_string(ch) + " " + std::to_string(restart));
        };
        t.channelSetFlags = [](void* c, AudioHandle h, std::uint32_t f) {
            log(c, "channelSetFlags " + std::to_string(h) + " " + std::to_string(f));
        };
        t.sampleStop = [](void* c, AudioHandle s) { log(c, "sampleStop " + std::to_string(s)); };
        t.sampleFree = [](void* c, AudioHandle s) { log(c, "sampleFree " + std::to_string(s)); };
        t.stop = [](void* c) { log(c, "stop"); };
        t.free = [](void* c) { log(c, "free"); };
        return t;
    }
};

PakFile trackOf(std::size_t size) {
    PakFile file;
    // The buffer passes to file.data, which owns it from here on. The recorder looks at the byte
    // count alone, so the fill value has no effect on the results.
    file.data.reset(static_cast<std::uint8_t*>(std::malloc(size)));
    std::memset(file.data.get(), 0x55, size);
    file.size = static_cast<std::uint32_t>(size);
    return file;
}

TEST(SoundSystem, StartPlaysTheTrackLoopingAndStopRestoresTheVolumeFoundAtStart) {
    RecordingLibrary audio;
    SoundSystem sound;
    // The third argument switches music on and the fourth is the volume setting.
    sound.start(audio.table(), trackOf(1000), true, 50.0f);
    // getVolume must precede the first setVolume, or the volume found would be overwritten before
    // it is saved. The channel query names 0 because no channel has been fetched yet;
    // sampleGetChannel then supplies 70 for channelPlay. The loop flag 4 goes to sample 7, not to
    // the channel, and the configured volume is applied last.
    EXPECT_THAT(audio.calls, ElementsAre("init 1 44100 4", "start", "getVolume", "setVolume 100",
                                         "set3DFactors -1 1 -1", "apply3D", "sampleLoad 1000 1 0",
                                         "channelIsActive 0", "sampleGetChannel 7 0", "channelPlay 70 1",
                                         "channelSetFlags 7 4", "setVolume 50"));
    EXPECT_EQ(sound.musicIndex, 0);
    ASSERT_EQ(sound.samples.size(), 1u);
    EXPECT_EQ(sound.samples[0].name, "Sample");
    EXPECT_TRUE(sound.samples[0].loaded);
    EXPECT_EQ(sound.savedVolume, 73);

    // Dropping the calls of start leaves just those made by stop in the next comparison.
    audio.calls.clear();
    sound.stop();
    // The volume is restored while the library is still running, and the sample is stopped before
    // it is freed. Shutting the library down comes last, because the earlier calls still need it.
    EXPECT_THAT(audio.calls, ElementsAre("setVolume 73", "sampleStop 7", "sampleFree 7", "stop", "free"));
    EXPECT_FALSE(sound.enabled);
    EXPECT_EQ(sound.outputVolume, 73);

    audio.calls.clear();
    sound.stop();  // a second stop touches nothing
    EXPECT_THAT(audio.calls, IsEmpty());
}

TEST(SoundSystem, VolumeSettingIsTruncatedToAStepFromZeroToHundred) {
    struct Case {
        float setting;
        // 99.9 gives 99 and 0.5 gives 0, so the fraction is cut and not rounded. 150 and -3 lie
        // outside the range and end at its limits, 100 and 0.
        int expected;
    } cases[] = {{50.0f, 50}, {99.9f, 99}, {0.0f, 0}, {100.0f, 100}, {0.5f, 0}, {150.0f, 100}, {-3.0f, 0}};
    for (const Case& c : cases) {
        RecordingLibrary audio;
        SoundSystem sound;
        sound.start(audio.table(), trackOf(10), true, c.setting);
        // start applies the setting as its last call, so the final log entry is the one to
        // compare; the earlier "setVolume 100" is part of the startup.
        EXPECT_EQ(audio.calls.back(), "setVolume " + std::to_string(c.expected)) << c.setting;
        EXPECT_EQ(sound.outputVolume, c.expected) << c.setting;
    }
}

TEST(SoundSystem, MusicSwitchedOffNeverTouchesTheLibrary) {
    RecordingLibrary audio;
    SoundSystem sound;
    // With the switch off not even init is called, so samples stays empty and playSample(0) has no
    // slot to play.
    sound.start(audio.table(), trackOf(1000), false, 50.0f);
    sound.playSample(0, true);
    sound.stop();
    EXPECT_THAT(audio.calls, IsEmpty());
    EXPECT_TRUE(sound.samples.empty());
}

TEST(SoundSystem, DeviceFailureSilencesAllButAMissing3DSupport) {
    {  // no device: no volume is set, the track is not played, stop does nothing
        RecordingLibrary audio;
        // errorCode keeps its default, kAudioErrorDevice, which is the case that turns sound off.
        audio.initSucceeds = false;
        SoundSystem sound;
        sound.start(audio.table(), trackOf(1000), true, 50.0f);
        EXPECT_FALSE(sound.enabled);
        // Other calls may appear in the log here; the check rules out just those that set a
        // volume.
        for (const std::string& call : audio.calls) EXPECT_EQ(call.find("setVolume"), std::string::npos) << call;
        audio.calls.clear();
        sound.stop();
        EXPECT_THAT(audio.calls, IsEmpty());
    }
    {  // code 21 keeps audio enabled: the volume is still applied and stop still releases
        RecordingLibrary audio;
        audio.initSucceeds = false;
        // The same failed init with this code counts as usable audio, so the choice depends on the
        // error code and not on the result of init alone.
        audio.errorCode = kAudioErrorNo3D;
        SoundSystem sound;
        sound.start(audio.table(), trackOf(1000), true, 40.0f);
        EXPECT_TRUE(sound.enabled);
        EXPECT_EQ(audio.calls.back(), "setVolume 40");
        audio.calls.clear();
        sound.stop();
        // Nothing was read at start, so the volume restored is the initial 100, not 0.
        EXPECT_THAT(audio.calls, ElementsAre("setVolume 100", "sampleStop 7", "sampleFree 7", "stop", "free"));
    }
}

TEST(SoundSystem, MissingTrackGivesAnUnloadedSlotAndNoPlayback) {
    RecordingLibrary audio;
    SoundSystem sound;
    // A default PakFile carries no bytes. The slot is still added, with loaded false, so code that
    // walks samples must check loaded before it uses an entry.
    sound.start(audio.table(), PakFile{}, true, 50.0f);
    ASSERT_EQ(sound.samples.size(), 1u);
    EXPECT_FALSE(sound.samples[0].loaded);
    for (const std::string& call : audio.calls) EXPECT_EQ(call.find("channelPlay"), std::string::npos) << call;
}

TEST(SoundSystem, PlaySampleIgnoresBadIndicesAndAChannelStillPlaying) {
    RecordingLibrary audio;
    SoundSystem sound;
    sound.start(audio.table(), trackOf(100), true, 50.0f);
    // start has already played the track, so the slot now remembers channel 70, which the later
    // queries name.
    audio.calls.clear();
    sound.playSample(-1, true);
    // With one sample loaded, size() is 1, the first index past the end. Together with -1 it
    // covers both sides of the valid range.
    sound.playSample(static_cast<int>(sound.samples.size()), true);
    EXPECT_THAT(audio.calls, IsEmpty());

    audio.active = 1;
    sound.playSample(sound.musicIndex, true);
    // A nonzero answer ends playSample after this one query: no channel is fetched and nothing
    // restarts.
    EXPECT_THAT(audio.calls, ElementsAre("channelIsActive 70"));

    audio.active = 0;
    audio.calls.clear();
    // Passing false changes the flags from 4 to 0, so the sample plays once. The restart argument
    // of channelPlay remains 1.
    sound.playSample(sound.musicIndex, false);
    EXPECT_THAT(audio.calls, ElementsAre("channelIsActive 70", "sampleGetChannel 7 0", "channelPlay 70 1",
                                         "channelSetFlags 7 0"));
}

TEST(SoundSystem, IncompleteLibraryLeavesSoundOff) {
    RecordingLibrary audio;
    AudioLibrary table = audio.table();
    // One missing entry is enough to refuse the table. The check has to come before init, since
    // the log must stay empty, and the later stop must not call into the table either.
    table.apply3D = nullptr;
    SoundSystem sound;
    sound.start(table, trackOf(100), true, 50.0f);
    sound.stop();
    EXPECT_FALSE(sound.enabled);
    EXPECT_THAT(audio.calls, IsEmpty());
}

}  // namespace
}  // namespace veldmoor
