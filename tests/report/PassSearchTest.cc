// The pass search against a plain 1-second scan of the same model: the
// same passes, AOS and LOS within 0.1 s, TCA within 0.1 s and its
// elevation within 0.001 degree, over orbits from low to geostationary and
// sites from the equator to 80 degrees.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "orbit/PassSearch.h"
#include "report/PassOrbit.h"
#include "report/PassTestSupport.h"
#include "core/ProgramState.h"

namespace zentrack {
namespace {

using testing::elementSet;
using testing::site;

struct Orbit {
    const char* name;
    double n, e, i, raan, argp, m;
};
const Orbit Leo{"low 51.6", 15.5, 0.0005, 51.6, 100, 90, 0};
const Orbit SunSynchronous{"sun-synchronous", 14.2, 0.0012, 98.2, 30, 60, 200};
const Orbit Polar{"high inclination", 15.2, 0.003, 82.0, 250, 10, 300};
const Orbit EccentricLow{"eccentric 221 min", 6.5, 0.45, 63.4, 40, 270, 0};
const Orbit TwelveHour{"12-hour", 2.0057, 0.01, 55.0, 120, 30, 40};
const Orbit Molniya{"eccentric 12-hour", 2.0057, 0.7, 63.4, 200, 270, 10};
const Orbit Geostationary{"geostationary", 1.00273, 0.0003, 0.05, 80, 200, 100};

struct Case {
    Orbit orbit;
    Site where;
    double hours;
    double minElevationDeg;
    SiteModel model = SiteModel::Spherical;
    bool underSatellite = false;  // put the site at the satellite's longitude at the start
    bool simpleModel = false;     // the simple model of inclination orbit.i, from its launch
};

// A simple-model mission of the inclination launched at 2020-01-01 12:00 UTC.
Mission simpleMission(double inclinationDeg) {
    Mission m;
    m.periodSeconds = 5426.92455073567;
    m.inclinationDeg = inclinationDeg;
    m.launchDateUtc = m.launchDateLocal = 2458849.5;
    m.launchTimeUtc = m.launchTimeLocal = 43200;
    return m;
}

const Site Equator = site(0, 10, 0);
const Site Sixty = site(60, 25, 100);
const Site North80 = site(80, 15, 0);
const Site South80 = site(-80, -60, 0);
const Site High = site(-23, -67.8, 5000);
const Site Middle = site(33.8, -118.4, 186);

const Case Cases[] = {
    {Leo, Equator, 12, 0},
    {Leo, Sixty, 12, 0},
    {SunSynchronous, North80, 12, 0},
    {SunSynchronous, South80, 12, 5},
    {Polar, High, 12, -5},
    {Leo, Middle, 12, 10, SiteModel::Geodetic},
    {EccentricLow, Equator, 24, 0},
    {EccentricLow, Sixty, 24, 0, SiteModel::Geodetic},
    {TwelveHour, North80, 24, 0},
    {Molniya, Sixty, 24, 0},
    {Molniya, South80, 24, 10},
    {Geostationary, Equator, 24, 0, SiteModel::Spherical, true},
    {Geostationary, North80, 24, 0},
    {Geostationary, Sixty, 24, 15, SiteModel::Spherical, true},
    {Orbit{"simple model 57", 0, 0, 57, 0, 0, 0}, Middle, 12, 0, SiteModel::Spherical, false, true},
    {Orbit{"simple model 28.45", 0, 0, 28.45, 0, 0, 0}, site(28.5, -80.6, 3), 12, 0, SiteModel::Spherical, false, true},
};

double longitudeOf(const Vector3& r) { return std::atan2(r.y, r.x) * 57.29577951308232; }

struct ScanRun {
    double from, to;  // scan times of the first and last sample at or above the threshold
    double highest;
};

class PassScan : public ::testing::TestWithParam<Case> {};

TEST_P(PassScan, FindsWhatAOneSecondScanFinds) {
    const Case& c = GetParam();
    const ElementSet set =
        elementSet(c.simpleModel ? 15.5 : c.orbit.n, c.orbit.e, c.orbit.i, c.orbit.raan, c.orbit.argp, c.orbit.m);
    Site where = c.where;
    // The simple model from its launch, ascent included.
    const double t0 = c.simpleModel ? 0 : 3600, t1 = t0 + c.hours * 3600;
    if (c.underSatellite) {
        const PassOrbit probe = PassOrbit::elementSet(set, where, c.model);
        where.siteLongitudeDeg = longitudeOf(probe.look(t0).satelliteEcefKm);
    }
    const PassOrbit orbit = c.simpleModel
                                ? PassOrbit::simpleModel(simpleMission(c.orbit.i), where, Vga640x480, c.model)
                                : PassOrbit::elementSet(set, where, c.model);
    auto elevation = [&](double t) { return orbit.look(t).elevationDeg; };
    const double limit = c.minElevationDeg;

    PassSearchRequest request;
    request.startSeconds = t0;
    request.endSeconds = t1;
    request.minElevationDeg = limit;
    request.orbit = orbit.extent();
    request.siteEcefKm = orbit.site().positionKm;
    if (c.simpleModel) request.earliestSeconds = 0;
    const PassSearchResult found = findPasses(request, [&](double t) { return orbit.look(t); });

    std::vector<ScanRun> runs;
    bool above = false;
    for (double t = t0; t <= t1; t += 1) {
        const double e = elevation(t);
        if (e >= limit) {
            if (!above) runs.push_back({t, t, e});
            runs.back().to = t;
            runs.back().highest = std::max(runs.back().highest, e);
        }
        above = e >= limit;
    }

    if (runs.size() == 1 && runs[0].from == t0 && runs[0].to >= t1 - 0.5) {
        EXPECT_EQ(found.steady, SteadyView::NeverSets);
        EXPECT_TRUE(found.passes.empty());
        return;
    }
    std::vector<const Pass*> long_;
    for (const Pass& p : found.passes) {
        if (p.los.t - p.aos.t >= 1.5) long_.push_back(&p);
        // A pass shorter than the scan step only grazes the threshold.
        else EXPECT_LT(p.tca.elevationDeg - limit, 0.05);
    }
    if (runs.empty()) {
        EXPECT_TRUE(long_.empty());
        if (found.passes.empty()) {
            EXPECT_EQ(found.steady, SteadyView::NeverRises);
        }
        return;
    }
    ASSERT_EQ(long_.size(), runs.size()) << c.orbit.name;
    for (std::size_t k = 0; k < runs.size(); ++k) {
        const Pass& p = *long_[k];
        const ScanRun& r = runs[k];
        SCOPED_TRACE(::testing::Message() << c.orbit.name << " pass " << k << " AOS " << p.aos.t);
        const bool atLaunch = c.simpleModel && r.from == t0;
        if (atLaunch) {
            // Under way at the launch: it rises there.
            EXPECT_EQ(p.aos.t, t0);
            EXPECT_FALSE(p.startsBeforeWindow);
        } else if (r.from == t0) {
            EXPECT_TRUE(p.startsBeforeWindow);
            EXPECT_LE(p.aos.t, t0);
        } else {
            EXPECT_GT(p.aos.t, r.from - 1.02);
            EXPECT_LT(p.aos.t, r.from + 0.02);
        }
        if (r.to + 1 > t1) {
            EXPECT_GE(p.los.t, t1 - 1);
        } else {
            EXPECT_GT(p.los.t, r.to - 0.02);
            EXPECT_LT(p.los.t, r.to + 1.02);
            EXPECT_FALSE(p.endsAfterWindow);
        }
        // The instants themselves, within 0.1 s.
        EXPECT_GE(elevation(p.aos.t), limit);
        if (!atLaunch) {
            EXPECT_LT(elevation(p.aos.t - 0.1), limit);
        }
        EXPECT_GE(elevation(p.los.t), limit);
        EXPECT_LT(elevation(p.los.t + 0.1), limit);
        // The culmination: no sample of the scan is higher, none near it
        // either, and it is the maximum within 0.001 degree.
        EXPECT_GE(p.tca.elevationDeg, r.highest - 1e-9);
        double nearby = -90, nearbyAt = 0;
        for (double t = p.tca.t - 1; t <= p.tca.t + 1; t += 0.01) {
            const double e = elevation(t);
            if (e > nearby) nearby = e, nearbyAt = t;
        }
        // Where the top is flatter than the model's own rounding (about
        // 1e-8 degree) any instant of it will do.
        if (nearby > p.tca.elevationDeg + 1e-6) {
            EXPECT_NEAR(nearbyAt, p.tca.t, 0.1);
        }
        EXPECT_LE(nearby, p.tca.elevationDeg + 0.001);
    }
}

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.orbit.name << " from " << c.where.siteLatitudeDeg << "," << c.where.siteLongitudeDeg << ","
        << c.where.siteElevationM << ", " << c.hours << " h";
}

std::string caseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name = std::to_string(info.index) + "_" + info.param.orbit.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(OrbitsAndSites, PassScan, ::testing::ValuesIn(Cases), caseName);

// Every pass of a day, searched again with the threshold 0.01 and 0.05
// degree under its maximum: the search finds it although it lasts only
// seconds, with the same culmination.
TEST(PassSearch, FindsPassesThatOnlyGrazeTheThreshold) {
    const ElementSet set = elementSet(Leo.n, Leo.e, Leo.i, Leo.raan, Leo.argp, Leo.m);
    const PassOrbit orbit = PassOrbit::elementSet(set, Sixty, SiteModel::Spherical);
    const LookFunction look = [&](double t) { return orbit.look(t); };
    PassSearchRequest request;
    request.startSeconds = 0;
    request.endSeconds = 86400;
    request.orbit = orbit.extent();
    request.siteEcefKm = orbit.site().positionKm;
    const PassSearchResult day = findPasses(request, look);
    ASSERT_GE(day.passes.size(), 4u);
    int short_ = 0;
    for (const Pass& p : day.passes) {
        for (double below : {0.01, 0.05}) {
            PassSearchRequest r = request;
            r.minElevationDeg = p.tca.elevationDeg - below;
            r.startSeconds = p.tca.t - 1800;
            r.endSeconds = p.tca.t + 1800;
            const PassSearchResult again = findPasses(r, look);
            ASSERT_EQ(again.passes.size(), 1u) << "TCA " << p.tca.t << " threshold " << r.minElevationDeg;
            const Pass& g = again.passes[0];
            EXPECT_NEAR(g.tca.t, p.tca.t, 0.1);
            EXPECT_NEAR(g.tca.elevationDeg, p.tca.elevationDeg, 0.001);
            EXPECT_LT(g.los.t - g.aos.t, 120);
            short_ += g.los.t - g.aos.t < 40;
        }
    }
    EXPECT_GT(short_, 0);
}

TEST(PassSearch, NearStepFollowsOrbitAndSite) {
    // Half the time to cover the perigee height at perigee speed: a low
    // orbit gets a step of about half a minute, a high site a shorter one,
    // a geostationary orbit a 24th of its period.
    OrbitExtent low{6778, 6778, 5560};
    const double sea = nearStepSeconds(low, 6378.135);
    EXPECT_NEAR(sea, 0.5 * 400 / std::sqrt(398600.8 / 6778), 0.1);
    EXPECT_LT(nearStepSeconds(low, 6383.135), sea);
    OrbitExtent geo{42164, 42164, 86164};
    EXPECT_NEAR(nearStepSeconds(geo, 6378.135), 86164 / 24.0, 1e-6);
}

}  // namespace
}  // namespace zentrack

namespace zentrack {
namespace {

// The culmination against a 1 ms scan of the same elevation over a second
// around it: within 0.01 s of the scan's highest sample, on the passes of a
// day of a low orbit, a 12-hour orbit, an eccentric 12-hour orbit and a
// geostationary one, in the revised model, with the culmination refined
// to the zero of the elevation's rate as the passes command asks for it.
TEST(PassSearch, CulminationWithinAHundredthOfASecond) {
    struct Set {
        const Orbit& orbit;
        Site where;
    } const sets[] = {{Leo, Sixty}, {SunSynchronous, Equator}, {TwelveHour, Sixty}, {Molniya, Sixty},
                      {Geostationary, Equator}, {Polar, North80}};
    double worst = 0;
    int passes = 0;
    for (const Set& s : sets) {
        SCOPED_TRACE(s.orbit.name);
        const Orbit& o = s.orbit;
        const ElementSet set = elementSet(o.n, o.e, o.i, o.raan, o.argp, o.m);
        const PassOrbit orbit = PassOrbit::elementSet(set, s.where, SiteModel::Spherical, Sgp4Model::Revised);
        const LookFunction look = [&](double t) { return orbit.look(t); };
        PassSearchRequest r;
        r.startSeconds = 0;
        r.endSeconds = 86400;
        r.orbit = orbit.extent();
        r.siteEcefKm = orbit.site().positionKm;
        r.culminationToHundredths = true;
        for (const Pass& p : findPasses(r, look).passes) {
            if (p.startsBeforeWindow || p.endsAfterWindow) continue;
            double best = -90, bestAt = 0;
            for (int k = -500; k <= 500; ++k) {
                const double t = p.tca.t + k * 0.001;
                const double e = look(t).elevationDeg;
                if (e > best) best = e, bestAt = t;
            }
            // A top flatter than the rounding of the elevation has no one instant.
            if (best - look(bestAt - 0.01).elevationDeg < 1e-12 && best - look(bestAt + 0.01).elevationDeg < 1e-12)
                continue;
            ++passes;
            worst = std::max(worst, std::fabs(bestAt - p.tca.t));
            EXPECT_NEAR(p.tca.t, bestAt, 0.01) << "TCA at " << p.tca.t;
            EXPECT_GE(p.tca.elevationDeg, best - 1e-9);
        }
    }
    EXPECT_GT(passes, 10);
    std::printf("%d passes, largest TCA difference %.4f s\n", passes, worst);
}

}  // namespace
}  // namespace zentrack
