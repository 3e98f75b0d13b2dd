// The control of a pass: the Doppler formulae, the tuning steps and the
// dial, and, over a real pass of a shipped set, that every position sent
// is the program's own look direction within 0.01 degree and every
// frequency the range rate's.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

#include "orbit/PassSearch.h"
#include "platform/HostFileSystem.h"
#include "report/BatchCommand.h"
#include "report/PassControl.h"
#include "report/PassOrbit.h"

namespace zentrack {
namespace {

TEST(Doppler, ShiftsOfAnApproachAndARecession) {
    // 7 km/s towards the site at 437 MHz: about +10.2 kHz on the downlink.
    EXPECT_EQ(downlinkHz(437e6, -7.0, 0, true), std::llround(437e6 * (1 + 7.0 / SpeedOfLightKms)));
    EXPECT_NEAR(static_cast<double>(downlinkHz(437e6, -7.0, 0, true)) - 437e6, 10204, 1);
    EXPECT_EQ(downlinkHz(437e6, 7.0, 150, true), std::llround(437e6 * (1 - 7.0 / SpeedOfLightKms) + 150));
    // The uplink is pre-corrected the other way: it arrives at f_up.
    EXPECT_EQ(uplinkHz(145.9e6, -7.0, 0, true), std::llround(145.9e6 / (1 + 7.0 / SpeedOfLightKms)));
    EXPECT_EQ(uplinkHz(145.9e6, -7.0, -20, false), 145900000 - 20);
    EXPECT_EQ(downlinkHz(437e6, 7.0, 0, false), 437000000);
}

TEST(Doppler, StepsAndTheUsersDial) {
    LinkTuning link(437e6, 0);
    EXPECT_EQ(link.due(437000000), 437000000);  // nothing sent yet
    link.sent(437000000);
    EXPECT_EQ(link.due(437000009), 0);
    EXPECT_EQ(link.due(436999991), 0);
    EXPECT_EQ(link.due(437000010), 437000010);
    EXPECT_EQ(link.due(436999990), 436999990);
    // The radio reads what was sent, or within the next step: ours.
    EXPECT_FALSE(link.readBack(437000000, 437000000, 437000030));
    EXPECT_FALSE(link.readBack(437000025, 437000000, 437000030));
    // 500 Hz off, the next step 30 Hz: the user turned the dial.
    EXPECT_TRUE(link.readBack(437000500, 437000000, 437000030));
    EXPECT_EQ(link.offsetHz(), 500);
    EXPECT_EQ(link.lastSentHz(), 437000500);
}

// A real pass of the shipped ISS set over the default site.
struct IssPass {
    PassOrbit orbit;
    Pass pass;
};

IssPass issPass() {
    HostFileSystem files(ZENTRACK_SOURCE_DATA_DIR, {});
    struct Quiet : RecordMessages {
        void line(const std::string&) override {}
    } quiet;
    ElementSet elements;
    std::string name;
    EXPECT_EQ(findElementSet(files, "ISS.TXT", "ISS", quiet, elements, name), ElementLookup::Found);
    Site site;
    setCommandSite(site, 33.8, -118.4, 186);
    IssPass p{PassOrbit::elementSet(elements, site, SiteModel::Spherical), {}};
    PassSearchRequest request;
    request.startSeconds = 0;
    request.endSeconds = 86400;
    request.orbit = p.orbit.extent();
    request.siteEcefKm = p.orbit.site().positionKm;
    const LookFunction look = [&](double t) { return p.orbit.look(t); };
    const PassSearchResult found = findPasses(request, look);
    // The highest pass of the day.
    double best = -1;
    for (const Pass& q : found.passes)
        if (q.tca.elevationDeg > best) best = q.tca.elevationDeg, p.pass = q;
    EXPECT_GT(best, 30.0);
    return p;
}

double wrap180(double d) {
    d = std::fmod(d, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

TEST(PassControl, SendsTheProgramsLookAnglesAndRangeRate) {
    const IssPass p = issPass();
    for (const RotatorLimits limits : {RotatorLimits{0, 360, 90, false}, RotatorLimits{-180, 540, 180, false}}) {
        FollowSettings settings;
        settings.limits = limits;
        settings.rotator = settings.radio = true;
        settings.downlinkHz = 437e6;
        settings.uplinkHz = 145.9e6;
        settings.toleranceDeg = 1;
        std::vector<TrackAngles> track;
        for (double t = p.pass.aos.t; t <= p.pass.los.t; t += 1.0) {
            const LookSample s = p.orbit.look(t);
            track.push_back({t, s.azimuthDeg, s.elevationDeg});
        }
        const AntennaPlan plan = planPass(track, limits);
        PassControl control(settings);
        control.startPass(plan);
        int positions = 0, frequencies = 0;
        for (const TrackAngles& a : track) {
            const PassOrbit::TrackSample s = p.orbit.track(a.t);
            std::vector<DeviceCommand> out;
            control.step(a.t, s, out);
            for (const DeviceCommand& c : out) {
                const std::string& text = c.request.text;
                if (text[0] == 'P') {
                    double az = 0, el = 0;
                    ASSERT_EQ(std::sscanf(text.c_str(), "P %lf %lf", &az, &el), 2) << text;
                    ASSERT_GE(az, limits.azimuthMinDeg);
                    ASSERT_LE(az, limits.azimuthMaxDeg);
                    const bool flip = plan.path == PathKind::Flipped;
                    EXPECT_NEAR(wrap180(az - (flip ? 180.0 : 0.0) - s.look.azimuthDeg), 0, 0.01) << text;
                    EXPECT_NEAR(flip ? 180.0 - el : el, std::max(0.0, s.look.elevationDeg), 0.01) << text;
                    ++positions;
                } else if (text != "S 1 VFOB" && text.size() > 1) {  // not a question
                    long long hz = 0;
                    char letter = 0;
                    ASSERT_EQ(std::sscanf(text.c_str(), "%c %lld", &letter, &hz), 2) << text;
                    const double f = letter == 'F' ? 437e6 * (1 - s.rangeRateKms / SpeedOfLightKms)
                                                   : 145.9e6 / (1 - s.rangeRateKms / SpeedOfLightKms);
                    EXPECT_NEAR(static_cast<double>(hz), f, 0.5) << text;
                    ++frequencies;
                }
            }
        }
        EXPECT_GT(positions, 30);
        EXPECT_GT(frequencies, 60);
    }
}

TEST(PassControl, RangeRateIsTheRangesDerivative) {
    // The analytic rate against the central difference of the unrounded
    // range, over the pass.
    const IssPass p = issPass();
    double largest = 0;
    for (double t = p.pass.aos.t; t <= p.pass.los.t; t += 10.0) {
        const double h = 0.05;
        const double numeric = (p.orbit.look(t + h).rangeKm - p.orbit.look(t - h).rangeKm) / (2 * h);
        largest = std::max(largest, std::fabs(numeric - p.orbit.track(t).rangeRateKms));
    }
    EXPECT_LT(largest, 2e-4);  // 0.2 m/s
}

TEST(PassControl, QuestionsEveryTwoSecondsAndThePark) {
    FollowSettings settings;
    settings.rotator = settings.radio = true;
    settings.downlinkHz = 437e6;
    settings.park = Pointing{400, -5};
    PassControl control(settings);
    control.startPass(planPass({{0, 10, 10}}, settings.limits));
    std::vector<DeviceCommand> out;
    for (double t = 0; t < 6; t += 0.5) control.ask(t, out);
    // Only the rotator: no frequency was sent yet.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(out[1].request.programTime, 2.0);
    out.clear();
    control.park(7, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].request.text, "P 360.00 0.00");  // held inside the range
}

}  // namespace
}  // namespace zentrack
