// Speed of the tracking display: one trackStep of a shuttle mission at x1
// (position, relay countdown search, symbol, footprint, ring, panel
// values) over a simulated orbit, the same for an element set, and the
// entry into the display (map, 360 track points, panel) up to its first
// real-time pass. Run:
//   build/bench_tracking --benchmark_min_time=0.2
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../tests/support/FakePlatform.h"
#include "display/GroundTrack.h"
#include "display/MapData.h"
#include "display/TrackingDisplay.h"
#include "orbit/ElementFile.h"
#include "orbit/Geometry.h"
#include "orbit/sgp4/Sgp4.h"
#include "orbit/SimpleOrbit.h"

namespace {

using namespace zentrack;
using zentrack::testing::FakePlatform;

// Ends a run at the first key step of the real-time loop.
struct FirstRealTimePass {};

class EntryKeyboard : public Keyboard {
public:
    explicit EntryKeyboard(const ProgramState& state) : state_(state) {}
    std::string poll() override {
        if (state_.track.noPosition == 0 && state_.track.catchingUp == 0) throw FirstRealTimePass{};
        return "";
    }

private:
    const ProgramState& state_;
};

// The VGA display with its map geometry, Pacific daylight time, the clock
// at noon on 06/15/1990.
void setUpVga(ProgramState& s, VirtualDisplay& display) {
    DisplayConfig& d = s.display;
    d.kind = Vga640x480;
    d.graphicsMode = GraphicsMode::G640x480x16;
    d.textRows = 30;
    d.colourOn = 1;
    d.panelRow = 26;
    setMapGeometry(d);
    setMapCentre(d, false);
    setUpColours(s);
    display.setMode(d.graphicsMode);
    display.setViewportRows(0, d.mapViewBottom);
    s.track.symbolColour = s.colours.BrightWhite;
    s.simpleOrbit.sqrtGravityM = std::sqrt(3.986012e14);
    s.simpleOrbit.sqrtGravityKm = std::sqrt(398601.2);
    s.clockSettings.utcOffsetHours = -8;
    s.clockSettings.daylightFlag = 1;
    s.clockSettings.totalOffsetSeconds = -25200;
    s.clock.localDateJd = 2448057.5;
    s.clock.localSecondsOfDay = 43200;
    s.clock.localDateText = "06/15/1990";
    s.clock.localTimeText = "12:00:00";
}

// A shuttle mission of the simple model launched two hours before noon.
void shuttleMission(ProgramState& s) {
    Mission& m = s.mission;
    m.title = "STS-31 Hubble";
    m.orbitSource = 0;
    m.periodSeconds = 5426.919921875;
    m.inclinationDeg = 28.46;
    m.launchDateLocal = 2448057.5;
    m.launchTimeLocal = 43200 - 7200;
    m.launchDateUtc = m.launchDateLocal;
    m.launchTimeUtc = m.launchTimeLocal + 25200;
}

// The map outline from the shipped map file.
void loadShippedMap(ProgramState& s) {
    const std::filesystem::path path = std::filesystem::path(__FILE__).parent_path().parent_path() / "data" / MapFileName;
    std::ifstream in(path, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    int n = 0;
    for (std::size_t at = 0; at + MapRecordBytes <= bytes.size() && n < MapCapacity; at += MapRecordBytes) {
        auto word = [&](std::size_t i) {
            return static_cast<Int16>(static_cast<unsigned char>(bytes[i]) | (static_cast<unsigned char>(bytes[i + 1]) << 8));
        };
        const MapPoint p = mapPointForRecord(s.display, {word(at), word(at + 2)});
        ++n;
        s.map.screenX[static_cast<std::size_t>(n)] = p.column;
        s.map.screenY[static_cast<std::size_t>(n)] = p.row;
    }
    s.map.count = static_cast<Int16>(n);
}

// trackStep at x1 over a simulated orbit, the ring and the panel included.
void runTrackSteps(benchmark::State& bench, ProgramState& s, Context& ctx, double start) {
    s.track.trackRing.fill(TrackPoint{});
    s.track.noPosition = 0;
    s.track.speedFactor = 1;
    s.track.trackTime = start;
    for (auto _ : bench) {
        s.track.trackTime += 1;
        if (s.track.trackTime > start + 6000) s.track.trackTime = start;
        setTrackInstant(s);
        trackStep(ctx);
    }
}

void BM_TrackStepShuttle(benchmark::State& bench) {
    FakePlatform fp;
    setUpVga(fp.state, fp.display);
    shuttleMission(fp.state);
    setUpTrackedOrbit(fp.ctx);
    runTrackSteps(bench, fp.state, fp.ctx, 7200);
}
BENCHMARK(BM_TrackStepShuttle);

void BM_TrackStepElementSet(benchmark::State& bench) {
    FakePlatform fp;
    setUpVga(fp.state, fp.display);
    ElementSet& e = fp.state.elements;
    readLine1Fields("1 25544U 98067A   19366.82137887  .00016717  00000-0  10270-3 0  9129", e);
    readLine2Fields("2 25544  51.6392  96.6358 0005156  88.7140 271.4601 15.49497216  6061", e);
    convertEpoch(e);
    convertUnits(e);
    fp.state.mission.orbitSource = 1;
    fp.state.mission.title = "ISS (ZARYA)";
    fp.state.sgp4 = initialiseSgp4(e);
    const ElementSetTiming timing = setUpOrbitTiming(fp.state.sgp4);
    fp.state.timing = timing.timing;
    fp.state.mission.periodSeconds = timing.periodSeconds;
    fp.state.clock.utcJd = e.epochJulianDay;
    setUpTrackedOrbit(fp.ctx);
    runTrackSteps(bench, fp.state, fp.ctx, 0);
}
BENCHMARK(BM_TrackStepElementSet);

// From the resume key to the first real-time pass: map, relay boundaries,
// 90 past and 270 future points, the catch-up and the panel.
void BM_EnterTrackingDisplay(benchmark::State& bench) {
    FakePlatform fp;
    setUpVga(fp.state, fp.display);
    loadShippedMap(fp.state);
    if (fp.state.map.count < 7000) bench.SkipWithError("the shipped map file was not found");
    EntryKeyboard keyboard(fp.state);
    Platform platform{fp.display, keyboard, fp.clock, fp.files, fp.printer, fp.shell};
    Context ctx{fp.state, platform};
    for (auto _ : bench) {
        fp.clock.set(6, 15, 1990, 43200);
        shuttleMission(fp.state);
        try {
            resumeTracking(ctx);
        } catch (const FirstRealTimePass&) {
        }
    }
}
BENCHMARK(BM_EnterTrackingDisplay)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
