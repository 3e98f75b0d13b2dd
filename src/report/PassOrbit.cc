#include "report/PassOrbit.h"

#include <cmath>

#include "orbit/Geometry.h"
#include "timekeeping/Calendar.h"

namespace zentrack {

namespace {

constexpr double Mu = Wgs72MuKm3PerS2;
constexpr double Wgs72Flattening = 1.0 / 298.26;
constexpr double Degree = angle::ExactRadiansPerDegree;

// The rate of the program's Greenwich sidereal angle (timekeeping/Calendar):
// 15 degrees per hour of UT plus the yearly term, per second.
constexpr double SiderealRateRadPerSecond = 0.2617993878 / 3600.0 + 628.3319511 / (36525.0 * 86400.0);

// An equatorial position turned to the Earth by the sidereal angle g.
Vector3 earthFixed(const Vector3& r, double g) {
    // A turn about the polar axis, so z passes through unchanged; with g a quarter turn, (1, 0, 0)
    // becomes (0, -1, 0).
    const double c = std::cos(g), s = std::sin(g);
    return {c * r.x + s * r.y, -s * r.x + c * r.y, r.z};
}

}  // namespace

SiteFrame siteFrame(const Site& site, SiteModel model) {
    const double lat = site.siteLatitudeDeg * Degree, lon = site.siteLongitudeDeg * Degree;
    const double cl = std::cos(lat), sl = std::sin(lat), co = std::cos(lon), so = std::sin(lon);
    SiteFrame f;
    f.up = {cl * co, cl * so, sl};
    f.east = {-so, co, 0};
    f.north = {-sl * co, -sl * so, cl};
    if (model == SiteModel::Spherical) {
        // Where the look-angle formulae place the site (sidereal angle 0).
        f.positionKm = pointOnSphere(siteSiderealHours(site.siteLongitudeDeg, 0.0), site.siteLatitudeDeg, site.siteRadiusKm);
    } else {
        const double a = EarthRadiusKm, e2 = Wgs72Flattening * (2.0 - Wgs72Flattening);
        // The ellipsoid's radius of curvature east-west: EarthRadiusKm at the equator, more
        // towards the poles, where the factor 1 - e2 on the z term brings the height back to the
        // polar radius.
        const double n = a / std::sqrt(1.0 - e2 * sl * sl);
        const double h = site.siteElevationM / 1000.0;
        f.positionKm = {(n + h) * cl * co, (n + h) * cl * so, (n * (1.0 - e2) + h) * sl};
    }
    return f;
}

PassOrbit PassOrbit::elementSet(const ElementSet& elements, const Site& site, SiteModel model, Sgp4Model sgp4) {
    PassOrbit o;
    o.orbit_ = elementSetOrbit(elements, site, sgp4);
    o.model_ = model;
    o.site_ = siteFrame(site, model);
    o.origin_ = elements.epochJulianDay;
    if (sgp4 == Sgp4Model::Revised) {
        o.smoothTime_ = true;
        o.originDay_ = std::floor(o.origin_ + 0.5) - 0.5;
        o.originSeconds_ = (o.origin_ - o.originDay_) * 86400.0;
    }
    return o;
}

// The program's Greenwich sidereal angle (timekeeping/Calendar's formula)
// at t, or for the revised model the same formula of the day and the
// seconds of the day kept apart.
double PassOrbit::siderealAngleAt(const OrbitPosition& p, double t) const {
    if (!smoothTime_) return p.siderealAngle;
    const double seconds = originSeconds_ + t;
    const double days = std::floor(seconds / 86400.0);
    const double ofDay = seconds - days * 86400.0;
    const double centuries = ((originDay_ - 2415020.0) + days + ofDay / 86400.0) / 36525.0;
    const double a = ofDay / 3600.0 * 0.2617993878 + 1.739935894 + 628.3319511 * centuries +
                     6.7559e-06 * centuries * centuries;
    return reduceTwoPi(a);
}

PassOrbit PassOrbit::simpleModel(const Mission& mission, const Site& site, Int16 displayKind, SiteModel model) {
    PassOrbit o;
    o.orbit_ = simpleModelOrbit(mission, site, displayKind);
    o.model_ = model;
    o.site_ = siteFrame(site, model);
    o.origin_ = mission.launchDateUtc + mission.launchTimeUtc / 86400.0;
    return o;
}

LookSample PassOrbit::look(double t) const {
    DeepSpaceIntegrator fromEpoch;
    return look(fromEpoch, t);
}

// The classic model's look angles from the spherical site come with the
// position, by the classic route (hours and degrees) whose digits the
// passes show; the others (geodetic site, revised model) are computed from
// the Earth-fixed position alone (lookAt), so the spherical ones are not
// computed for them.
OrbitPosition PassOrbit::positionAt(DeepSpaceIntegrator& integrator, double t) const {
    return model_ == SiteModel::Spherical && !smoothTime_ ? computePosition(orbit_, integrator, t)
                                                          : computePositionUnobserved(orbit_, integrator, t);
}

LookSample PassOrbit::look(DeepSpaceIntegrator& integrator, double t) const {
    return lookAt(positionAt(integrator, t), t);
}

PassOrbit::TrackSample PassOrbit::track(double t) const {
    DeepSpaceIntegrator fromEpoch;
    return track(fromEpoch, t);
}

PassOrbit::TrackSample PassOrbit::track(DeepSpaceIntegrator& integrator, double t) const {
    const OrbitPosition p = positionAt(integrator, t);
    TrackSample s;
    s.look = lookAt(p, t);
    // The Earth-fixed velocity: the equatorial one turned by the sidereal
    // angle, less the frame's own rotation (omega z x r).
    const Vector3 v = earthFixed(p.satelliteVelocityKms, siderealAngleAt(p, t));
    const Vector3& r = s.look.satelliteEcefKm;
    const Vector3 ve{v.x + SiderealRateRadPerSecond * r.y, v.y - SiderealRateRadPerSecond * r.x, v.z};
    const Vector3 d{r.x - site_.positionKm.x, r.y - site_.positionKm.y, r.z - site_.positionKm.z};
    const double range = std::sqrt(dot(d, d));
    s.rangeRateKms = range > 0 ? dot(d, ve) / range : 0.0;
    return s;
}

LookSample PassOrbit::lookAt(const OrbitPosition& p, double t) const {
    LookSample x;
    x.t = t;
    x.orbitNumber = p.orbitNumber;
    x.utc = origin_ + t / 86400.0;
    x.satelliteEcefKm = earthFixed(p.observedPointKm, siderealAngleAt(p, t));
    if (model_ == SiteModel::Spherical && !smoothTime_) {
        x.elevationDeg = p.elevationDeg;
        x.azimuthDeg = p.azimuthDeg;
        x.rangeKm = p.rangeKm;
    } else {
        const Vector3 d{x.satelliteEcefKm.x - site_.positionKm.x, x.satelliteEcefKm.y - site_.positionKm.y,
                        x.satelliteEcefKm.z - site_.positionKm.z};
        x.rangeKm = std::sqrt(dot(d, d));
        x.elevationDeg = std::asin(dot(d, site_.up) / x.rangeKm) / Degree;
        double az = std::atan2(dot(d, site_.east), dot(d, site_.north)) / Degree;
        if (az < 0) az += 360.0;
        x.azimuthDeg = az;
    }
    return x;
}

double PassOrbit::elapsedAt(JulianDay utc) const { return (utc - origin_) * 86400.0; }

OrbitExtent PassOrbit::extent() const {
    const MissionOrbit& s = orbit_;
    OrbitExtent e;
    if (s.orbitSource > 0) {
        // Revolutions per day become radians per second for Kepler's third law: 15 a day give
        // about 0.00109 rad/s, a semi-major axis near 6945 km and a period of 5760 s.
        const double n = s.elements.meanMotionRevDay * 2.0 * angle::Pi / 86400.0;
        const double a = std::cbrt(Mu / (n * n));
        // Without the absolute value a negative eccentricity would swap perigee and apogee.
        const double ecc = std::fabs(s.elements.eccentricity);
        e.perigeeRadiusKm = a * (1.0 - ecc);
        e.apogeeRadiusKm = a * (1.0 + ecc);
        e.periodSeconds = 86400.0 / s.elements.meanMotionRevDay;
    } else {
        const double r = s.orbitRadiusKm > 0 ? s.orbitRadiusKm : EarthRadiusKm + 300.0;
        e.perigeeRadiusKm = e.apogeeRadiusKm = r;
        e.periodSeconds = s.periodSeconds;
        // The track's latitude swings as i x sin(argument): at the equator
        // it moves faster than a great circle by this factor.
        const double i = s.inclinationDeg * Degree;
        // During the first half hour the ascent adds up to a quarter of
        // the orbital rate (the base longitude's drift, the latitude blend).
        e.angularRateFactor = std::sqrt(1.0 + i * i) * std::max(1.0, 2.0 * angle::Pi / e.periodSeconds /
                                                                          std::sqrt(Mu / (r * r * r))) +
                              0.5;
    }
    return e;
}

}  // namespace zentrack
