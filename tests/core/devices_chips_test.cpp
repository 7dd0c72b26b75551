// The 8255 and the 8253/8254 against values worked out by hand from their data sheets.
#include <gtest/gtest.h>

#include "devices/Ppi8255.h"
#include "devices/Timer8253.h"

namespace tarnek::devices {
namespace {

TEST(Ppi8255, StartsAsAfterResetWithEveryPortAnInput) {
    Ppi8255 ppi;
    EXPECT_EQ(ppi.ControlWord(), 0x9B);
    ppi.DriveA(0x5A);
    ppi.DriveB(0xC3);
    ppi.DriveC(0x81);
    EXPECT_EQ(ppi.Read(0), 0x5A);
    EXPECT_EQ(ppi.Read(1), 0xC3);
    EXPECT_EQ(ppi.Read(2), 0x81);
    EXPECT_EQ(ppi.Write(0, 0xFF), "");
    EXPECT_EQ(ppi.PinsA(), 0x5A);  // writing an input port shows nothing outside
}

TEST(Ppi8255, ModeZeroMixedDirectionsAndBitSetReset) {
    Ppi8255 ppi;
    ppi.DriveB(0x3C);
    ppi.DriveC(0x0A);
    // 1000 0011: A out, C upper out, B in, C lower in.
    ASSERT_EQ(ppi.Write(3, 0x83), "");
    ppi.Write(0, 0x55);
    EXPECT_EQ(ppi.PinsA(), 0x55);
    EXPECT_EQ(ppi.Read(0), 0x55);  // an output port reads back its latch
    ppi.Write(1, 0x99);
    EXPECT_EQ(ppi.Read(1), 0x3C);
    ppi.Write(2, 0xF5);
    EXPECT_EQ(ppi.PinsC(), 0xFA);  // upper from the latch, lower from the pins
    ppi.Write(3, 0x0E);            // reset PC7
    EXPECT_EQ(ppi.PinsC(), 0x7A);
    ppi.Write(3, 0x0B);  // set PC5: already set
    EXPECT_EQ(ppi.PinsC(), 0x7A);
    ppi.Write(3, 0x0C);  // reset PC6
    EXPECT_EQ(ppi.Read(2), 0x3A);
    ppi.Write(3, 0x80);  // a mode set clears the output latches
    EXPECT_EQ(ppi.PinsA(), 0x00);
    EXPECT_EQ(ppi.PinsC(), 0x00);
}

TEST(Ppi8255, ModeOneStrobedInputRaisesIntrUntilRead) {
    Ppi8255 ppi;
    ASSERT_EQ(ppi.Write(3, 0xB0), "");  // group A mode 1, A input, PC6-7 outputs; group B mode 0 outputs
    EXPECT_FALSE(ppi.IntrA());
    ppi.Write(3, 0x09);            // INTE A: set PC4
    EXPECT_EQ(ppi.Read(2), 0x10);  // status: INTE A only
    ppi.Strobe(0, 0x3C);
    EXPECT_TRUE(ppi.IntrA());
    EXPECT_EQ(ppi.Read(2), 0x38);  // IBF A (PC5), INTE A (PC4), INTR A (PC3)
    EXPECT_EQ(ppi.Read(0), 0x3C);
    EXPECT_FALSE(ppi.IntrA());
    EXPECT_EQ(ppi.Read(2), 0x10);
}

TEST(Ppi8255, ModeOneOutputHandshake) {
    Ppi8255 ppi;
    ASSERT_EQ(ppi.Write(3, 0xA0), "");    // group A mode 1, A output
    EXPECT_EQ(ppi.Read(2) & 0xC8, 0x80);  // OBF high (empty), INTE and INTR low
    ppi.Write(3, 0x0D);                   // INTE A: set PC6; the buffer is empty, so INTR rises
    EXPECT_TRUE(ppi.IntrA());
    ppi.Write(0, 0x77);
    EXPECT_EQ(ppi.PinsA(), 0x77);
    EXPECT_FALSE(ppi.IntrA());
    EXPECT_EQ(ppi.Read(2) & 0xC8, 0x40);  // OBF low (full), INTE
    ppi.Acknowledge(0);
    EXPECT_TRUE(ppi.IntrA());
    EXPECT_EQ(ppi.Read(2) & 0xC8, 0xC8);
}

TEST(Ppi8255, ModeTwoIsRefusedAndChangesNothing) {
    Ppi8255 ppi;
    ppi.Write(3, 0x80);
    ppi.Write(0, 0x12);
    EXPECT_NE(ppi.Write(3, 0xC0), "");
    EXPECT_EQ(ppi.ControlWord(), 0x80);
    EXPECT_EQ(ppi.PinsA(), 0x12);
}

constexpr CounterClock kCpu{1, 1};
constexpr CounterClock kHalf{1, 2};

// One counter programmed by a control word and an LSB-only count at the given T-states.
Timer8253 Programmed(CounterClock clock, std::uint8_t control, std::uint8_t count, std::uint64_t at) {
    Timer8253 timer(false);
    timer.SetClock(control >> 6, clock);
    EXPECT_EQ(timer.Write(3, control, 0), "");
    EXPECT_EQ(timer.Write(control >> 6, count, at), "");
    return timer;
}

struct OutCase {
    const char* what;
    CounterClock clock;
    std::uint8_t control, count;
    std::uint64_t writtenAt;
    std::vector<std::pair<std::uint64_t, bool>> out;  // (T-state, OUT)
    std::vector<std::uint64_t> rises;
};

// The count is loaded on the first clock pulse after it is written; the data sheet's
// waveforms then give each OUT. Clock "cpu": pulse k at T-state k; "cpu/2": at 2k.
TEST(Timer8253, OutWaveformsOfTheModes) {
    const std::vector<OutCase> cases = {
        // Mode 0, N=5: written at T=10, loaded at pulse 11, OUT high at pulse 16.
        {"mode 0", kCpu, 0x10, 5, 10, {{10, false}, {15, false}, {16, true}, {100, true}}, {16}},
        // Mode 2, N=4 on cpu/2: written at T=1 (pulse 0), loaded at pulse 1; low during pulse
        // 4, high again at 5, then every 4 pulses.
        {"mode 2", kHalf, 0x14, 4, 1, {{2, true}, {7, true}, {8, false}, {9, false}, {10, true}}, {10, 18, 26}},
        // Mode 3, N=5 (odd): loaded at 1, high for 3 pulses, low for 2, high again at 6.
        {"mode 3 odd",
         kCpu,
         0x16,
         5,
         0,
         {{3, true}, {4, false}, {5, false}, {6, true}, {9, false}, {11, true}},
         {6, 11}},
        // Mode 3, N=4 (even): high 2, low 2.
        {"mode 3 even", kCpu, 0x16, 4, 0, {{2, true}, {3, false}, {4, false}, {5, true}}, {5, 9}},
        // Mode 4, N=3: loaded at 1, the strobe low at pulse 4, high again at 5, once.
        {"mode 4", kCpu, 0x18, 3, 0, {{3, true}, {4, false}, {5, true}, {70000, true}}, {5}},
    };
    for (const OutCase& c : cases) {
        Timer8253 timer = Programmed(c.clock, c.control, c.count, c.writtenAt);
        const unsigned counter = c.control >> 6;
        std::uint64_t from = c.writtenAt;
        for (std::uint64_t rise : c.rises) {
            EXPECT_EQ(timer.NextRise(counter, from), rise) << c.what << " after " << from;
            from = rise;
        }
        for (const auto& [t, level] : c.out) EXPECT_EQ(timer.Out(counter, t), level) << c.what << " at " << t;
    }
}

// A count written during counting: mode 2 takes it at the end of the cycle, mode 3 at the end
// of the half-cycle (here the high half, so the new count begins with its low half).
TEST(Timer8253, NewCountsDuringCountingWaitForTheirBoundary) {
    Timer8253 square = Programmed(kCpu, 0x16, 4, 0);  // loaded at 1: high 1-2, low 3-4
    ASSERT_EQ(square.Write(0, 6, 2), "");
    EXPECT_EQ(square.NextRise(0, 2), 6u);
    EXPECT_TRUE(square.Out(0, 2));
    EXPECT_FALSE(square.Out(0, 3));
    EXPECT_FALSE(square.Out(0, 5));  // the old count would have risen here
    EXPECT_TRUE(square.Out(0, 6));
    EXPECT_EQ(square.NextRise(0, 6), 12u);
    EXPECT_FALSE(square.Out(0, 9));

    Timer8253 rate = Programmed(kCpu, 0x14, 4, 0);  // loaded at 1: low at 4, rise at 5
    ASSERT_EQ(rate.Write(0, 3, 2), "");
    EXPECT_EQ(rate.NextRise(0, 2), 5u);
    EXPECT_FALSE(rate.Out(0, 4));
    EXPECT_EQ(rate.NextRise(0, 5), 8u);
    EXPECT_FALSE(rate.Out(0, 7));
    EXPECT_TRUE(rate.Out(0, 8));
}

TEST(Timer8253, ModeOneWaitsForItsGateTrigger) {
    Timer8253 timer = Programmed(kCpu, 0x12, 3, 0);
    EXPECT_EQ(timer.NextRise(0, 5), std::nullopt);
    timer.SetGate(0, false, 8);
    timer.SetGate(0, true, 10);  // trigger: loaded at pulse 11, OUT low until the count ends
    EXPECT_TRUE(timer.Out(0, 10));
    EXPECT_FALSE(timer.Out(0, 11));
    EXPECT_EQ(timer.NextRise(0, 11), 14u);
    EXPECT_TRUE(timer.Out(0, 14));
}

TEST(Timer8253, ReadsBcdCountsAndHoldsALatchedCount) {
    Timer8253 timer = Programmed(kCpu, 0x11, 0x10, 0);  // BCD: ten
    EXPECT_EQ(timer.Read(0, 4), 0x07);                  // loaded at 1, three pulses later
    Timer8253 both(false);
    both.Write(3, 0x30, 0);  // counter 0, LSB then MSB, mode 0
    both.Write(0, 0x00, 0);
    both.Write(0, 0x01, 0);   // 0100H = 256, loaded at pulse 1 (cpu/2 default: T=2)
    both.Write(3, 0x00, 22);  // latch at pulse 11: 256 - 10 = 246 = 00F6H
    EXPECT_EQ(both.Read(0, 100), 0xF6);
    EXPECT_EQ(both.Read(0, 200), 0x00);
    EXPECT_EQ(both.Read(0, 200), 0x9D);  // live again, LSB first: pulse 100, 256 - 99 = 009DH
}

TEST(Timer8253, ReadBackOnlyOnThe8254AndCountsOneRefusedInModesTwoAndThree) {
    Timer8253 t8254(true);
    t8254.Write(3, 0x36, 0);                 // counter 0, LSB then MSB, mode 3, binary
    EXPECT_EQ(t8254.Write(3, 0xE2, 0), "");  // latch counter 0's status
    EXPECT_EQ(t8254.Read(0, 0), 0xF6);       // OUT high, null count, rw 11, mode 3
    Timer8253 t8253(false);
    EXPECT_NE(t8253.Write(3, 0xE2, 0), "");
    t8253.Write(3, 0x14, 0);
    EXPECT_NE(t8253.Write(0, 0x01, 0), "");
    EXPECT_NE(Timer8253(false).Write(0, 0x05, 0), "");  // a count before any control word
}

}  // namespace
}  // namespace tarnek::devices
