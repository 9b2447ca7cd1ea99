// RAR 2.0 decoding of bitstreams written here bit by bit from the format's tables
// (table headers, level code, symbol alphabets, length and distance slots), so the
// decoder is checked apart from our encoder; and corrupt streams that must end safely.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "assets/rar20_unpacker.h"
#include "tests/unit/rar_test_bits.h"

namespace veldmoor {
namespace {

using namespace rar_test;

Bytes unpackAll(const Bytes& packed, std::uint32_t size) {
    RarUnpacker unpacker;
    EXPECT_TRUE(unpacker.allocate());
    Bytes out(size);
    RarSink sink{out.data(), size, 0};
    unpacker.unpack(packed, size, false, sink);
    out.resize(sink.written);
    return out;
}

std::string text(const Bytes& b) { return std::string(b.begin(), b.end()); }

TEST(Rar20Unpacker, LiteralThenOverlappingMatch) {
    // Table written with explicit zero runs; level code: 0, 1, 17, 18 with 2 bits each.
    BitWriter w;
    w.put(0, 2);  // LZ block, previous lengths forgotten
    for (int s = 0; s < 19; ++s) w.put(s == 0 || s == 1 || s == 17 || s == 18 ? 2 : 0, 4);
    auto zeros = [&](int n) {  // symbol 18 (code 11): 11 + 7 bits zeros
        while (n >= 11) {
            int run = std::min(n, 138);
            w.put(0b11, 2);
            w.put(std::uint32_t(run - 11), 7);
            n -= run;
        }
        if (n >= 3) {  // symbol 17 (code 10): 3 + 3 bits zeros
            w.put(0b10, 2);
            w.put(std::uint32_t(n - 3), 3);
            n = 0;
        }
        for (; n > 0; --n) w.put(0b00, 2);
    };
    zeros(0x61);
    w.put(0b01, 2);  // 'a': length 1
    zeros(272 - 0x62);
    w.put(0b01, 2);  // 272 (length slot 2, 5 bytes): length 1
    zeros(kMain - 273);
    w.put(0b01, 2);  // distance slot 0: length 1
    zeros(kTable - kMain - 1);
    w.put(0, 1);  // 'a'
    w.put(1, 1);  // 272: length 2 + 3
    w.put(0, 1);  // distance slot 0: distance 1
    EXPECT_EQ(text(unpackAll(w.bytes, 6)), "aaaaaa");
}

TEST(Rar20Unpacker, Symbol256RepeatsLastMatchAndRecordsItsDistance) {
    LzTables t({{'a', 4}, {'b', 4}, {'c', 4}, {'d', 4}, {'x', 4}, {'y', 4}, {256, 4}, {258, 4}, {261, 4}, {271, 4}},
               {{3, 1}}, {{1, 1}});
    Code main = t.main(), dist = t.dist(), rep = t.repLen();
    BitWriter w;
    writeTable(w, t.all, {}, false);
    for (char c : std::string("abcd")) main.put(w, c);
    main.put(w, 271);  // length 1 + 3
    dist.put(w, 3);    // distance 4: "abcd"
    main.put(w, 'x');
    main.put(w, 261);  // length 2, distance 0 + 1 + 2 extra bits
    w.put(0, 2);       // "xx"
    main.put(w, 256);  // again: "xx", distance 1 entered as the latest distance
    main.put(w, 'y');
    main.put(w, 258);  // second latest distance: the one symbol 256 entered
    rep.put(w, 1);     // length 1 + 2: "yyy"
    EXPECT_EQ(text(unpackAll(w.bytes, 17)), "abcdabcdxxxxxyyyy");
}

TEST(Rar20Unpacker, TableHeaderBit14ForgetsOrAddsToPreviousLengths) {
    const LzTables first({{'A', 1}, {269, 1}});
    struct Case {
        const char* what;
        bool keep;
        LzTables second;  // the lengths that follow from the deltas written
    } cases[] = {
        {"bit 14 clear", false, LzTables({{'B', 1}, {'C', 1}})},
        // A: 1 + 15 = 0 (mod 16), B and C: 0 + 2, 269: 1 + 0.
        {"bit 14 set", true, LzTables({{'B', 2}, {'C', 2}, {269, 1}})},
    };
    for (const Case& c : cases) {
        BitWriter w;
        writeTable(w, first.all, {}, false);
        Code main1 = first.main();
        main1.put(w, 'A');
        main1.put(w, 269);
        writeTable(w, c.second.all, first.all, c.keep);
        Code main2 = c.second.main();
        main2.put(w, 'B');
        main2.put(w, 'C');
        EXPECT_EQ(text(unpackAll(w.bytes, 3)), "ABC") << c.what;
    }
}

TEST(Rar20Unpacker, LongDistancesGetExtraLength) {
    // 256 literals of 9 bits and two 2-bit symbols make a complete main code.
    std::vector<std::pair<int, int>> mainLengths;
    LzTables t({{257, 2}, {270, 2}}, {{15, 2}, {16, 2}, {25, 2}, {35, 2}}, {{0, 1}});
    for (int s = 0; s < 256; ++s) t.all[s] = 9;
    Code main = t.main(), dist = t.dist(), rep = t.repLen();
    BitWriter w;
    writeTable(w, t.all, {}, false);
    Bytes expected;
    std::mt19937 rng(7);
    for (int i = 0; i < 0x40000 + 64; ++i) {
        std::uint8_t b = std::uint8_t(rng());
        main.put(w, b);
        expected.push_back(b);
    }
    auto copy = [&](std::uint32_t length, std::uint32_t distance) {
        for (std::uint32_t i = 0; i < length; ++i) expected.push_back(expected[expected.size() - distance]);
    };
    struct Step {
        int symbol;             // 270 (slot 0, length 3) or 257 (latest distance, rep slot 0, length 2)
        std::uint32_t distance; // for 270
        std::uint32_t length;   // bytes copied, extra lengths included
    } steps[] = {
        {270, 0x1FFF, 3},  {270, 0x2000, 4}, {270, 0x3FFFF, 4}, {270, 0x40000, 5},
        {257, 0x40000, 5}, {270, 0x100, 3},  {257, 0x100, 2},   {270, 0x101, 3},
        {257, 0x101, 3},   {270, 0x2000, 4}, {257, 0x2000, 4},
    };
    for (const Step& s : steps) {
        main.put(w, s.symbol);
        if (s.symbol == 270)
            putDistance(w, dist, s.distance);
        else
            rep.put(w, 0);
        copy(s.length, s.distance);
    }
    Bytes out = unpackAll(w.bytes, std::uint32_t(expected.size()));
    ASSERT_EQ(out.size(), expected.size());
    EXPECT_TRUE(std::equal(out.begin(), out.end(), expected.begin()));
}

TEST(Rar20Unpacker, MatchesOfShortDistancesAndEveryLengthCopyByteByByte) {
    // Distances below, at and above the widths the copy works in, each with lengths
    // around those widths and long ones: overlapping copies repeat their pattern.
    LzTables t({});
    for (int s = 0; s < 256; ++s) t.all[s] = 9;
    for (int s = 270; s < kMain; ++s) t.all[s] = 6;
    for (int s = 0; s < kDist; ++s) t.all[kMain + s] = 6;
    Code main = t.main(), dist = t.dist();
    BitWriter w;
    writeTable(w, t.all, {}, false);
    Bytes expected;
    std::mt19937 rng(11);
    for (int i = 0; i < 64; ++i) {
        std::uint8_t b = std::uint8_t(rng());
        main.put(w, b);
        expected.push_back(b);
    }
    for (std::uint32_t distance : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 8u, 9u, 15u, 16u, 17u, 64u}) {
        for (std::uint32_t length : {3u, 4u, 5u, 7u, 8u, 9u, 15u, 16u, 17u, 23u, 100u, 258u}) {
            putLength(w, main, length);
            putDistance(w, dist, distance);
            for (std::uint32_t i = 0; i < length; ++i) expected.push_back(expected[expected.size() - distance]);
            std::uint8_t b = std::uint8_t(rng());  // a literal between matches breaks the pattern
            main.put(w, b);
            expected.push_back(b);
        }
    }
    Bytes out = unpackAll(w.bytes, std::uint32_t(expected.size()));
    ASSERT_EQ(out.size(), expected.size());
    EXPECT_TRUE(out == expected);
}

TEST(Rar20Unpacker, AudioBlocksPredictPerChannelAndSwitchBackToLz) {
    // Two channels with zero weights: each byte is the channel's previous byte minus δ.
    std::vector<std::uint8_t> audio(2 * 257, 0);
    for (int c = 0; c < 2; ++c) {
        audio[257 * c + 0xFF] = 2;   // δ = -1
        audio[257 * c + 0xFE] = 2;   // δ = -2
        audio[257 * c + 0x01] = 2;   // δ = +1
        audio[257 * c + 256] = 2;    // new table
    }
    Code ch0({audio.begin(), audio.begin() + 257}), ch1({audio.begin() + 257, audio.end()});
    BitWriter w;
    writeTable(w, audio, {}, false, true, 2);
    const int deltas[] = {0xFF, 0xFE, 0xFF, 0xFE, 0x01, 0xFF};  // channels 0, 1, 0, 1, 0, 1
    for (int i = 0; i < 6; ++i) (i % 2 ? ch1 : ch0).put(w, deltas[i]);
    ch0.put(w, 256);  // the next byte belongs to channel 0: its table switches to LZ
    LzTables lz({{'Z', 1}, {'Q', 1}});
    writeTable(w, lz.all, audio, false);
    lz.main().put(w, 'Z');
    const Bytes expected = {1, 2, 2, 4, 1, 5, 'Z'};
    EXPECT_EQ(unpackAll(w.bytes, 7), expected);
}

TEST(Rar20Unpacker, AudioWeightsAdaptEveryThirtyTwoBytesOfAChannel) {
    // Two channels, 256 bytes, and a table change half-way that adds to the previous
    // lengths. The expected bytes follow from the predictor's rules, worked by hand:
    //
    // Table 1 codes the deltas 0x00, 0x01, 0xFF and the table switch 256 with 2 bits each.
    // Channel 0 (even bytes) takes 0x01 throughout, channel 1 (odd bytes) 0xFF and 0x01 in
    // turn. With all weights 0 each byte is its channel's previous byte minus the delta:
    // channel 0 runs 0xFF, 0xFE, ... (each delta -1), channel 1 runs 0x01, 0x00, ...
    // (deltas +1, -1).
    //
    // At its 32nd byte (byte 62, 0xE0) channel 0's error sums are taken: e = 8 each time
    // and d1 = -1 from the second byte on, so |e + d1| gives 8 + 31 * 7 = 225, the smallest
    // of the eleven (|e| gives 256, |e - d1| 287): sum 2 wins and w1 becomes 1. From then
    // on p = (8 * last + d1) >> 3 = last - 1 and each byte falls by 2: byte 64 is 0xDE.
    //
    // At its 32nd byte (byte 63) channel 1's sums are taken: e is -8 and +8 in turn, d2
    // (the change of the delta) is -2 and +2 in step with it from the third byte on, so
    // |e - d2| gives 8 + 7 + 30 * 6 = 195, the smallest: sum 3 wins and w2 becomes -1.
    // Byte 65: last 0x00, d1 = -1, d2 = -1 - (+1) = -2, p = (0 + (-1) * (-2)) >> 3 = 0,
    // delta 0xFF: 0 - 255 = 0x01. Byte 67: last 0x01, d1 = +1, d2 = +2,
    // p = (8 - 2) >> 3 = 0, delta 0x01: 0xFF.
    //
    // The 64th bytes (126, 127) raise w1 to 2 and lower w2 to -2 the same way. Byte 128
    // reads the new table: deltas 0x00 (1 bit), 0x02, 0xFE (3 bits) and 256 (2 bits).
    // Byte 128, channel 0: last 0xA0, d1 = -2, d2 = 0, p = (1280 + 2 * (-2)) >> 3 = 159,
    // delta 0x02: 0x9D. Channel 0 then takes 0x02, 0x02, 0xFE, 0x00 in turn and channel 1
    // forty times 0x00, then 0xFE; their 96th bytes turn w3 down (sum 5), leave channel 1
    // alone (every delta it took was 0x00, so sum 0 is 0), and their 128th bytes turn w3
    // down again and w1 of channel 1 up (sums 5 and 2).
    std::vector<std::uint8_t> first(2 * 257, 0), second(2 * 257, 0);
    for (int c = 0; c < 2; ++c) {
        for (int s : {0x00, 0x01, 0xFF, 256}) first[257 * c + s] = 2;
        second[257 * c + 0x00] = 1;
        second[257 * c + 0x02] = 3;
        second[257 * c + 0xFE] = 3;
        second[257 * c + 256] = 2;
    }
    const Code first0({first.begin(), first.begin() + 257}), first1({first.begin() + 257, first.end()});
    const Code second0({second.begin(), second.begin() + 257}), second1({second.begin() + 257, second.end()});
    BitWriter w;
    writeTable(w, first, {}, false, true, 2);
    for (int k = 0; k < 64; ++k) {
        first0.put(w, 0x01);
        first1.put(w, k % 2 == 0 ? 0xFF : 0x01);
    }
    first0.put(w, 256);  // byte 128 belongs to channel 0: its table reads the next one
    writeTable(w, second, first, true, true, 2);
    const int channel0[] = {0x02, 0x02, 0xFE, 0x00};
    for (int k = 0; k < 64; ++k) {
        second0.put(w, channel0[k % 4]);
        second1.put(w, k < 40 ? 0x00 : 0xFE);
    }
    const Bytes expected = {
        0xff, 0x01, 0xfe, 0x00, 0xfd, 0x01, 0xfc, 0x00, 0xfb, 0x01, 0xfa, 0x00, 0xf9, 0x01, 0xf8, 0x00,
        0xf7, 0x01, 0xf6, 0x00, 0xf5, 0x01, 0xf4, 0x00, 0xf3, 0x01, 0xf2, 0x00, 0xf1, 0x01, 0xf0, 0x00,
        0xef, 0x01, 0xee, 0x00, 0xed, 0x01, 0xec, 0x00, 0xeb, 0x01, 0xea, 0x00, 0xe9, 0x01, 0xe8, 0x00,
        0xe7, 0x01, 0xe6, 0x00, 0xe5, 0x01, 0xe4, 0x00, 0xe3, 0x01, 0xe2, 0x00, 0xe1, 0x01, 0xe0, 0x00,
        0xde, 0x01, 0xdc, 0xff, 0xda, 0x00, 0xd8, 0xfe, 0xd6, 0xff, 0xd4, 0xfd, 0xd2, 0xfe, 0xd0, 0xfc,
        0xce, 0xfd, 0xcc, 0xfb, 0xca, 0xfc, 0xc8, 0xfa, 0xc6, 0xfb, 0xc4, 0xf9, 0xc2, 0xfa, 0xc0, 0xf8,
        0xbe, 0xf9, 0xbc, 0xf7, 0xba, 0xf8, 0xb8, 0xf6, 0xb6, 0xf7, 0xb4, 0xf5, 0xb2, 0xf6, 0xb0, 0xf4,
        0xae, 0xf5, 0xac, 0xf3, 0xaa, 0xf4, 0xa8, 0xf2, 0xa6, 0xf3, 0xa4, 0xf1, 0xa2, 0xf2, 0xa0, 0xf0,
        0x9d, 0xf0, 0x9a, 0xef, 0x9b, 0xef, 0x9b, 0xee, 0x99, 0xee, 0x96, 0xed, 0x97, 0xed, 0x97, 0xec,
        0x95, 0xec, 0x92, 0xeb, 0x93, 0xeb, 0x93, 0xea, 0x91, 0xea, 0x8e, 0xe9, 0x8f, 0xe9, 0x8f, 0xe8,
        0x8d, 0xe8, 0x8a, 0xe7, 0x8b, 0xe7, 0x8b, 0xe6, 0x89, 0xe6, 0x86, 0xe5, 0x87, 0xe5, 0x87, 0xe4,
        0x85, 0xe4, 0x82, 0xe3, 0x83, 0xe3, 0x83, 0xe2, 0x81, 0xe2, 0x7e, 0xe1, 0x7f, 0xe1, 0x7f, 0xe0,
        0x7c, 0xe0, 0x79, 0xdf, 0x7a, 0xdf, 0x7a, 0xde, 0x77, 0xde, 0x74, 0xdd, 0x75, 0xdd, 0x75, 0xdc,
        0x72, 0xde, 0x6f, 0xdf, 0x70, 0xe1, 0x70, 0xe2, 0x6d, 0xe4, 0x6a, 0xe5, 0x6b, 0xe7, 0x6b, 0xe8,
        0x68, 0xea, 0x65, 0xeb, 0x66, 0xed, 0x66, 0xee, 0x63, 0xf0, 0x60, 0xf1, 0x61, 0xf3, 0x61, 0xf4,
        0x5e, 0xf6, 0x5b, 0xf7, 0x5c, 0xf9, 0x5c, 0xfa, 0x59, 0xfc, 0x56, 0xfd, 0x57, 0xff, 0x57, 0x00,
    };
    const Bytes out = unpackAll(w.bytes, 256);
    EXPECT_LT(w.bytes.size(), 1000u) << "a fixture of a few hundred bytes";
    EXPECT_EQ(out, expected);
}

TEST(Rar20Unpacker, EveryNonSolidEntryStartsFromAZeroWindow) {
    // The first entry fills the whole window with 'a'; the second reaches back past its
    // own start, into the end of the window, and must find zeros there.
    LzTables t({{'a', 1}, {'x', 2}, {297, 2}}, {{0, 1}, {15, 1}});
    Code main = t.main(), dist = t.dist();
    BitWriter fill;
    writeTable(fill, t.all, {}, false);
    main.put(fill, 'a');
    for (int i = 0; i < 4100; ++i) {
        main.put(fill, 297);  // 258 bytes at distance 1
        fill.put(31, 5);
        dist.put(fill, 0);
    }
    BitWriter reach;
    writeTable(reach, t.all, {}, false);
    main.put(reach, 'x');
    main.put(reach, 297);  // 227 bytes at distance 250 (slot 15: 192 + 1 + 57)
    reach.put(0, 5);
    dist.put(reach, 15);
    reach.put(57, 6);

    RarUnpacker unpacker;
    ASSERT_TRUE(unpacker.allocate());
    Bytes first(1 + 4100 * 258);
    RarSink sink1{first.data(), std::uint32_t(first.size()), 0};
    unpacker.unpack(fill.bytes, std::uint32_t(first.size()), false, sink1);
    ASSERT_EQ(std::count(first.begin(), first.end(), 'a'), std::ptrdiff_t(first.size()));
    Bytes second(228);
    RarSink sink2{second.data(), 228, 0};
    unpacker.unpack(reach.bytes, 228, false, sink2);
    EXPECT_EQ(second[0], 'x');
    EXPECT_EQ(std::count(second.begin() + 1, second.end(), 0), 227);
}

TEST(Rar20Unpacker, OutputStopsAtUnpackedSize) {
    LzTables t({{'a', 1}, {297, 1}}, {{0, 1}});
    Code main = t.main(), dist = t.dist();
    BitWriter w;
    writeTable(w, t.all, {}, false);
    main.put(w, 'a');
    for (int i = 0; i < 20; ++i) {
        main.put(w, 297);  // slot 27: 224 + 3 + 5 extra bits
        w.put(31, 5);
        dist.put(w, 0);
    }
    for (std::uint32_t size : {1u, 100u, 5000u}) {
        RarUnpacker unpacker;
        ASSERT_TRUE(unpacker.allocate());
        Bytes out(size + 16, 0xEE);
        RarSink sink{out.data(), size, 0};
        EXPECT_EQ(unpacker.unpack(w.bytes, size, false, sink), size);
        EXPECT_EQ(std::count(out.begin(), out.begin() + size, 'a'), std::ptrdiff_t(size));
        EXPECT_EQ(out[size], 0xEE) << "wrote past the unpacked size";
    }
}

TEST(Rar20Unpacker, CorruptStreamsEndWithoutOverrun) {
    // A valid stream cut short, and random bytes, decoded into sizes larger than they hold.
    LzTables t({{'a', 2}, {'b', 2}, {270, 2}, {269, 2}}, {{0, 1}, {10, 1}});
    Code main = t.main(), dist = t.dist();
    BitWriter w;
    writeTable(w, t.all, {}, false);
    for (int i = 0; i < 400; ++i) {
        main.put(w, i % 3 ? 'a' : 'b');
        if (i % 5 == 0) {
            main.put(w, 270);
            dist.put(w, i % 2 ? 10 : 0);  // distance 1, or 33 + 4 extra bits
            if (i % 2) w.put(5, 4);
        }
    }
    std::vector<Bytes> inputs;
    for (std::size_t cut = 0; cut <= w.bytes.size(); cut += 7) inputs.emplace_back(w.bytes.begin(), w.bytes.begin() + std::ptrdiff_t(cut));
    std::mt19937 rng(11);
    for (int i = 0; i < 200; ++i) {
        Bytes noise(rng() % 3000);
        for (auto& b : noise) b = std::uint8_t(rng());
        inputs.push_back(noise);
    }
    RarUnpacker unpacker;
    ASSERT_TRUE(unpacker.allocate());
    for (const Bytes& in : inputs) {
        const std::uint32_t size = 3000;
        Bytes out(size);
        RarSink sink{out.data(), size, 0};
        EXPECT_LE(unpacker.unpack(in, size, false, sink), size);
        // Continuing a solid window over garbage must end safely too.
        RarSink discard{nullptr, size, 0};
        EXPECT_LE(unpacker.unpack(in, size, true, discard), size);
    }
}

}  // namespace
}  // namespace veldmoor
