// Data written before the current versions, through the tolerant reader.
#include <gtest/gtest.h>

#include "Runtime/ParticleSystem/Modules/EmissionModule.h"
#include "Runtime/ParticleSystem/Modules/InitialModule.h"
#include "Runtime/ParticleSystem/ParticleSystemState.h"
#include "Runtime/Serialize/SerializeTraitsColor.h"
#include "Runtime/Serialize/SerializeTraitsCurve.h"
#include "Runtime/Serialize/SerializeTraitsGradient.h"
#include "Runtime/Serialize/Tests/SerializeTestSupport.h"

namespace
{
// Version 1 of the emission module: one count per burst, no maximum.
struct OldEmission
{
    // The initial values here are the test's data; the reading test compares against them.
    bool enabled = true;
    int32_t type = 0;
    MinMaxCurve rate;
    uint16_t cnt[4] = {50, 7, 30, 30};
    // The first two slots are in use. The negative time lets the test see the current limits
    // applied to old data as well.
    float time[4] = {0.5f, -2.0f, 0.0f, 0.0f};
    uint8_t burstCount = 2;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // The flag and its padding come before the version, the same order as in the old initial
        // module below.
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.SetVersion(1);
        transfer.Transfer(type, "m_Type");
        transfer.Transfer(rate, "rate");
        // The slots are stored as separate fields with names of their own, not as an array. The
        // tolerant reader finds fields by these names, so they have to match what the current
        // module asks for.
        transfer.Transfer(cnt[0], "cnt0");
        transfer.Transfer(cnt[1], "cnt1");
        transfer.Transfer(cnt[2], "cnt2");
        transfer.Transfer(cnt[3], "cnt3");
        transfer.Transfer(time[0], "time0");
        transfer.Transfer(time[1], "time1");
        transfer.Transfer(time[2], "time2");
        transfer.Transfer(time[3], "time3");
        transfer.Transfer(burstCount, "m_BurstCount");
        transfer.Align();
    }
};

// The main settings as a version-1 system stored them: a float start delay, no scaling mode.
struct OldMainSettings
{
    // The delay is a plain number here, while the current state holds a curve under the same name,
    // so reading has to convert the type.
    float lengthInSec = 3.0f, startDelay = 2.5f, speed = 1.5f;
    uint32_t randomSeed = 77;
    // A mix of true and false, so a flag taken from its neighbour's place can be noticed.
    bool looping = false, prewarm = true, playOnAwake = false, moveWithTransform = false;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.SetVersion(1);
        transfer.Transfer(lengthInSec, "lengthInSec");
        transfer.Transfer(startDelay, "startDelay");
        transfer.Transfer(speed, "speed");
        transfer.Transfer(randomSeed, "randomSeed");
        transfer.Transfer(looping, "looping");
        transfer.Transfer(prewarm, "prewarm");
        transfer.Transfer(playOnAwake, "playOnAwake");
        transfer.Transfer(moveWithTransform, "moveWithTransform");
    }
};

// The current system record around the main settings (its class version 2).
struct MainSettings
{
    ParticleSystemReadOnlyState state;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        // Set before the state is transferred, because the state's own Transfer has to know which
        // version surrounds it.
        transfer.SetVersion(2);
        state.Transfer(transfer);
    }
};

// Version 1 of the initial module carried the inherit factor.
struct OldInitial
{
    bool enabled = true;
    MinMaxCurve startLifetime;
    // Differs from the 0 that a new module holds, so finding it after the read proves that it came
    // from the data.
    float inheritVelocity = 0.75f;
    int32_t maxNumParticles = 12;

    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(enabled, "enabled");
        transfer.Align();
        transfer.SetVersion(1);
        transfer.Transfer(startLifetime, "startLifetime");
        transfer.Transfer(inheritVelocity, "inheritVelocity");
        transfer.Transfer(maxNumParticles, "maxNumParticles");
    }
};

// Stores the old record together with a description of its layout, then lets the tolerant reader
// fit it to the current type. The old record goes under the current type's name, so the reader
// treats it as an earlier version of that type.
template<class Old, class New>
void ReadOld(Old& old, const char* typeName, New& read)
{
    const sertest::Stored stored = sertest::StoreNative(old, typeName);
    sertest::ReadSafe(stored.tree, stored.bytes, read, typeName);
}
}

TEST(ParticleOldData, EmissionVersion1GetsMaximumCounts)
{
    OldEmission old;
    EmissionModule read;
    ReadOld(old, "EmissionModule", read);
    // Run after the read, as the raising of the negative time depends on it.
    read.CheckConsistency();
    const ParticleSystemEmissionData& d = read.GetEmissionData();
    EXPECT_EQ(2, d.burstCount);
    EXPECT_EQ(50, d.burstParticleCount[0]);
    // The single old count serves as both ends, so the burst keeps its fixed size and needs no
    // random draw.
    EXPECT_EQ(50, d.burstParticleMaxCount[0]);
    EXPECT_EQ(7, d.burstParticleMaxCount[1]);
    EXPECT_EQ(0.5f, d.burstTime[0]);
    EXPECT_EQ(0.0f, d.burstTime[1]);  // a negative time of a used burst is raised to 0
}

TEST(ParticleOldData, MainSettingsVersion1)
{
    OldMainSettings old;
    MainSettings read;
    // Set away from the expected 2, so that the value must come from reading the old version and
    // not from what the object held before.
    read.state.scalingMode = 0;
    ReadOld(old, "ParticleSystem", read);
    // The old number becomes a constant curve of the same value.
    EXPECT_EQ(kMMCScalar, read.state.startDelay.GetMode());
    EXPECT_EQ(2.5f, read.state.startDelay.GetScalar());
    EXPECT_EQ(2, read.state.scalingMode);
    EXPECT_EQ(3.0f, read.state.lengthInSec);
    EXPECT_EQ(77u, read.state.randomSeed);
    EXPECT_FALSE(read.state.moveWithTransform);
    EXPECT_TRUE(read.state.prewarm);

    // And the current form through both readers.
    MainSettings written;
    // A scaling mode of 0 in current data must survive; the replacement by 2 belongs to version 1
    // alone.
    written.state.scalingMode = 0;
    written.state.startDelay.SetScalar(1.25f);
    const sertest::Stored stored = sertest::StoreNative(written, "ParticleSystem");
    MainSettings safe, streamed;
    sertest::ReadSafe(stored.tree, stored.bytes, safe, "ParticleSystem");
    // The stream reader has no layout description to fall back on, so it must consume exactly the
    // bytes that were written.
    EXPECT_EQ(stored.bytes.size(), sertest::ReadFromBytes(stored.bytes, streamed));
    for (const MainSettings* r : {&safe, &streamed})
    {
        EXPECT_EQ(0, r->state.scalingMode);
        EXPECT_TRUE(r->state.startDelay == written.state.startDelay);
    }
}

TEST(ParticleOldData, InitialVersion1KeepsTheInheritFactor)
{
    OldInitial old;
    InitialModule read;
    ReadOld(old, "InitialModule", read);
    // The factor stays available in the module after the read, although it is no longer part of
    // the stored form.
    EXPECT_EQ(0.75f, read.inheritVelocity);
    EXPECT_EQ(12, read.maxNumParticles);
    // The current form writes no inherit factor.
    InitialModule current;
    // A value that would show up in the module read back if it were still written.
    current.inheritVelocity = 0.5f;
    InitialModule back;
    const sertest::Bytes bytes = sertest::WriteToBytes(current);
    EXPECT_EQ(bytes.size(), sertest::ReadFromBytes(bytes, back));
    // Nothing was stored for the factor, so the new module keeps its initial 0.
    EXPECT_EQ(0.0f, back.inheritVelocity);
}
