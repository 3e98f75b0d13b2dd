// The relay status with its LOS/AOS countdown, and the coverage boundaries.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "display/MapData.h"
#include "display/RelayCoverage.h"
#include "display/TrackingDisplay.h"
#include "orbit/MissionOrbit.h"
#include "orbit/sgp4/OrbitErrors.h"
#include "support/FakePlatform.h"

namespace zentrack::testing {
namespace {

// A shuttle at speed 1 with a position shown, on the VGA panel (row 26).
struct RelayFixture {
    FakePlatform fp;
    ProgramState& s = fp.state;

    RelayFixture() {
        fp.display.setMode(GraphicsMode::G640x480x16);
        s.display.kind = Vga640x480;
        s.display.panelRow = 26;
        s.mission.title = "STS-31 Hubble";
        s.track.noPosition = 0;
        s.track.speedFactor = 1;
        s.track.trackTime = 5000;
    }
    std::string status() const { return fp.row(26).substr(70, 9); }
    int statusColour() const { return fp.colourAt(26, 71); }
};

// A stand-in orbit: constant latitude, longitude moving at a fixed rate
// from its value at the fixture's trackTime.
struct LinearOrbit {
    double latitude, longitudeNow, degreesPerSecond;
    double now = 5000;
    SubSatellitePoint operator()(double t) const {
        SubSatellitePoint p;
        p.latitudeDeg = latitude;
        p.longitudeDeg = longitudeNow + degreesPerSecond * (t - now);
        return p;
    }
};

struct StatusCase {
    const char* name;
    double latitude, longitude, rate;
    Int16 slow;
    const char* text;
    int colour;  // 0 Magenta, 1 Yellow, 2 LightRed
};

TEST(RelayStatus, RegionsAndCountdowns) {
    const std::vector<StatusCase> cases = {
        {"plain east region, eastern end", 0, 38.0, 0.0625, 0, "TDRS-East", 0},
        {"plain east region, western limit", 0, -138.0, 0.0625, 0, "TDRS-East", 0},
        {"west of the western limit", 0, -138.01, 0.0625, 0, "TDRS-West", 0},
        {"LOS countdown of 272 s", 0, 40.0, 0.0625, 0, "LOS 04:32", 1},
        {"AOS countdown", 0, 60.0, 0.0625, 0, "AOS 07:44", 2},
        {"at the AOS limit the AOS countdown", 0, 89.0, 0.0625, 0, "AOS 00:00", 2},
        {"east of the AOS limit", 0, 89.01, 0.0625, 0, "TDRS-West", 0},
        {"latitude 90: LOS limit moves east", 90, 61.0, 0.0625, 0, "LOS 00:11", 1},
        {"latitude 90: AOS limit moves west", 90, 84.4, 0.0625, 0, "TDRS-West", 0},
        {"latitude 90: western limit moves west", 90, -142.6, 0.0625, 0, "TDRS-East", 0},
        {"latitude -90 as 90", -90, -142.7, 0.0625, 0, "TDRS-West", 0},
        {"slow computer, LOS case", 0, 40.0, 0.0625, 1, "TDRS-East", 1},
        {"slow computer, AOS case", 0, 60.0, 0.0625, 1, "TDRS LOS ", 2},
        {"boundary not reached in 900 s", 0, 40.0, 0.001, 0, "LOS --:--", 1},
        {"orbit moving west", 0, 60.0, -0.0625, 0, "AOS --:--", 2},
        {"longitude outside -180..180", 0, 200.0, 0.0625, 0, "         ", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        RelayFixture f;
        f.s.options.slowComputer = c.slow;
        f.s.position.subLatitude = c.latitude;
        f.s.position.subLongitude = c.longitude;
        LinearOrbit orbit{c.latitude, c.longitude, c.rate};
        updateRelayStatus(f.fp.ctx, orbit);
        EXPECT_EQ(f.status(), c.text);
        EXPECT_EQ(f.s.track.relayStatusText, c.text);
        const int colours[] = {f.s.colours.Magenta, f.s.colours.Yellow, f.s.colours.LightRed};
        EXPECT_EQ(f.statusColour(), colours[c.colour]);
        // The search leaves the position shown as it was.
        EXPECT_EQ(f.s.position.subLongitude, c.longitude);
        EXPECT_EQ(f.s.position.subLatitude, c.latitude);
    }
}

// A trial time whose orbit cannot be computed counts as "boundary not
// reached"; the search still ends and the position shown stays.
TEST(RelayStatus, DecayedOrbitEndsTheSearch) {
    RelayFixture f;
    f.s.position.subLongitude = 40.0;
    int trials = 0;
    auto decayed = [&](double t) -> SubSatellitePoint {
        ++trials;
        throw OrbitDecayedError(t / 60, 1.2, 0.9, 0, "eccentricity above 1");
    };
    updateRelayStatus(f.fp.ctx, decayed);
    EXPECT_EQ(f.status(), "LOS --:--");
    EXPECT_EQ(trials, RelaySearchHalvings);
    EXPECT_EQ(f.s.position.subLongitude, 40.0);
}

// No status for titles other than "STS...", at x10 or x60, or while no
// position is shown; a status is written again only when its text changes.
TEST(RelayStatus, WhenTheStatusIsWritten) {
    struct Case {
        const char* title;
        Int16 speed, noPosition;
        bool written;
    };
    const std::vector<Case> cases = {
        {"STS-31", 1, 0, true}, {"sts-31", 1, 0, true}, {"ST", 1, 0, false}, {"ISS", 1, 0, false},
        {"STS-31", 10, 0, false}, {"STS-31", 60, 0, false}, {"STS-31", 1, 1, false},
    };
    for (const auto& c : cases) {
        RelayFixture f;
        f.s.mission.title = c.title;
        f.s.track.speedFactor = c.speed;
        f.s.track.noPosition = c.noPosition;
        f.s.position.subLongitude = -100;
        updateRelayStatus(f.fp.ctx, [](double) -> SubSatellitePoint {
            ADD_FAILURE() << "no search expected";
            return {};
        });
        EXPECT_EQ(f.status(), c.written ? "TDRS-East" : "         ") << c.title << " " << c.speed;
    }

    RelayFixture f;
    f.s.position.subLongitude = -100;
    updateRelayStatus(f.fp.ctx);
    f.fp.display.locate(26, 70);
    f.fp.display.print("     (x10)");
    updateRelayStatus(f.fp.ctx);
    EXPECT_EQ(f.status(), "    (x10)") << "an unchanged status is not written again";
    f.s.track.relayStatusText.clear();
    updateRelayStatus(f.fp.ctx);
    EXPECT_EQ(f.status(), "TDRS-East");
}

// With the simple orbit model the countdown agrees with a scan of the
// orbit second by second.
TEST(RelayStatus, CountdownMatchesTheSimpleOrbit) {
    RelayFixture f;
    Mission& m = f.s.mission;
    m.periodSeconds = 5426.919921875;
    m.inclinationDeg = 28.46;
    m.launchDateLocal = 2448057.5;
    m.launchTimeLocal = 36000;
    setUpTrackedOrbit(f.fp.ctx);
    f.fp.display.setMode(GraphicsMode::G640x480x16);
    const MissionOrbit orbit = missionOrbit(f.s);

    // The first time, some hours after launch, with the shuttle in the
    // LOS countdown region.
    double t = 3 * 3600;
    for (;; t += 10) {
        const double longitude = computePosition(orbit, t).subLongitude;
        if (longitude > 40 && longitude < 50) break;
        ASSERT_LT(t, 86400);
    }
    double expected = 0;
    for (double dt = 0; dt <= 900; dt += 1) {
        const OrbitPosition p = computePosition(orbit, t + dt);
        const double boundary = 57 + 4.67f * std::fabs(std::sin(p.subLatitude * 0.017453292519943278));
        if (p.subLongitude >= boundary) {
            expected = dt;
            break;
        }
    }
    ASSERT_GT(expected, 0);
    f.s.position = computePosition(orbit, t);
    const double latitude = f.s.position.subLatitude, longitude = f.s.position.subLongitude;
    f.s.track.trackTime = t;
    updateRelayStatus(f.fp.ctx);
    const std::string text = f.status();
    ASSERT_EQ(text.substr(0, 4), "LOS ") << text;
    const double shown = std::stoi(text.substr(4, 2)) * 60 + std::stoi(text.substr(7, 2));
    EXPECT_NEAR(shown, expected, 1.0) << text;
    EXPECT_EQ(f.s.position.subLatitude, latitude);
    EXPECT_EQ(f.s.position.subLongitude, longitude);
}

struct BoundaryCase {
    AdapterKind adapter;
    GraphicsMode mode;
    Int16 kind;
};

// Nothing else is drawn, so every lit pixel belongs to an arc. Each
// boundary passes through the column of its base longitude on the
// equator row and bends away from it (west for 89 and -138, east for 57
// and -76) by 1200 x (1 - cos) of the arc, with the display's default
// aspect for the vertical radius.
TEST(RelayBoundaries, ArcsThroughTheirBaseColumns) {
    const std::vector<BoundaryCase> cases = {
        {AdapterKind::Vga, GraphicsMode::G640x480x16, Vga640x480},
        {AdapterKind::Ega, GraphicsMode::G640x350x16, Ega640x350},
        {AdapterKind::Hercules, GraphicsMode::G720x348x2, Hercules720x348},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(graphicsModeName(c.mode));
        FakePlatform fp;
        VirtualDisplay display(c.adapter);
        Platform platform{display, fp.keyboard, fp.clock, fp.files, fp.printer, fp.shell};
        Context ctx{fp.state, platform};
        ASSERT_TRUE(display.setMode(c.mode));
        fp.state.display.kind = c.kind;
        setMapGeometry(fp.state.display);
        setUpColours(fp.state);
        const DisplayConfig& d = fp.state.display;
        drawRelayBoundaries(ctx);

        const double verticalRadius = 1200 * display.defaultAspect();
        for (double base : {89.0, -138.0, 57.0, -76.0}) {
            const int x = mapColumnForLongitude(d, base);
            const double direction = (base == 89.0 || base == -138.0) ? -1 : 1;
            const int reach = static_cast<int>(verticalRadius * std::sin(0.1466));
            for (int dy : {0, reach / 2, reach - 3}) {
                const int y = d.mapBaseY - dy;
                const double offset = 1200 * (1 - std::sqrt(1 - std::pow(dy / verticalRadius, 2)));
                const int expectedX = static_cast<int>(std::lround(x + direction * offset));
                bool found = false;
                for (int xx = expectedX - 1; xx <= expectedX + 1; ++xx) found = found || display.readPixel(xx, y) != 0;
                EXPECT_TRUE(found) << "base " << base << " row " << y << " column " << expectedX;
            }
            // Nothing beyond the arc's ends (8.4 degrees of the circle).
            const int beyond = d.mapBaseY - reach - 3;
            for (int xx = x - 40; xx <= x + 40; ++xx) EXPECT_EQ(display.readPixel(xx, beyond), 0) << base;
        }
    }
}

}  // namespace
}  // namespace zentrack::testing
