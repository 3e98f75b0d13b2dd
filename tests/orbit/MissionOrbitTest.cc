// Positions computed from a MissionOrbit value: the same from several
// threads at once as one at a time, and the same as the tracking display's
// copy of the program state.
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "orbit/MissionOrbit.h"
#include "orbit/OrbitTestSupport.h"

namespace zentrack {
namespace {

const std::string DebLine1 = "1 06251U 62025E   06176.82412014  .00008885  00000-0  12808-3 0  3985";
const std::string DebLine2 = "2 06251  58.0579  54.0425 0030035 139.1568 221.1854 15.56387291  6774";

using testing::expectSamePosition;

// Eight threads compute the positions of one orbit at 500 times, each
// starting at another time, while the others do the same.
TEST(MissionOrbit, SeveralThreadsGetTheSamePositionsAsOneAtATime) {
    Mission shuttle;
    shuttle.periodSeconds = 5426.919921875;
    shuttle.inclinationDeg = 57;
    shuttle.launchDateLocal = 2448057.5;
    shuttle.launchTimeLocal = 43200;
    shuttle.timeAdjustSeconds = 60;
    const struct {
        const char* what;
        MissionOrbit orbit;
    } cases[] = {
        {"element set", elementSetOrbit(testing::elementsFromLines(DebLine1, DebLine2), Site{})},
        {"simple model", simpleModelOrbit(shuttle, Site{}, Vga640x480)},
    };
    constexpr int Times = 500, Threads = 8;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const MissionOrbit& orbit = c.orbit;
        auto timeOf = [](int k) { return -3600.0 + 37.0 * k; };
        std::vector<OrbitPosition> alone;
        for (int k = 0; k < Times; ++k) alone.push_back(computePosition(orbit, timeOf(k)));

        std::vector<std::vector<OrbitPosition>> together(Threads, std::vector<OrbitPosition>(Times));
        std::vector<std::thread> threads;
        for (int n = 0; n < Threads; ++n) {
            threads.emplace_back([&, n] {
                for (int i = 0; i < Times; ++i) {
                    const int k = (i + n * Times / Threads) % Times;
                    together[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)] = computePosition(orbit, timeOf(k));
                }
            });
        }
        for (std::thread& t : threads) t.join();
        for (int n = 0; n < Threads; ++n) {
            for (int k = 0; k < Times; ++k) {
                SCOPED_TRACE(::testing::Message() << "thread " << n << ", t " << timeOf(k));
                expectSamePosition(together[static_cast<std::size_t>(n)][static_cast<std::size_t>(k)],
                                   alone[static_cast<std::size_t>(k)]);
                if (::testing::Test::HasFailure()) return;
            }
        }
    }
}

// The orbit copied out of the program state is the one its parts describe:
// an element set as accepted, with its coefficients and timing.
TEST(MissionOrbit, CopiedFromTheStateAsBuiltFromTheSet) {
    const MissionOrbit built = elementSetOrbit(testing::elementsFromLines(DebLine1, DebLine2), Site{});
    ProgramState state;
    state.mission.orbitSource = 1;
    state.elements = built.elements;
    state.sgp4 = built.sgp4;
    state.timing = built.timing;
    const MissionOrbit copied = missionOrbit(state);
    for (double t : {-5000.0, 0.0, 12345.0}) {
        SCOPED_TRACE(t);
        expectSamePosition(computePosition(copied, t), computePosition(built, t));
    }
}

}  // namespace
}  // namespace zentrack
