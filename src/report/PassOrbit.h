// One satellite's orbit as the pass search sees it: the look angles from
// the site (the program's spherical-Earth site, or a geodetic one on the
// WGS-72 ellipsoid), the Earth-fixed position and the real UT instant of
// an elapsed time, and the orbit's extent for the search's step bounds.
#pragma once

#include "core/ProgramState.h"
#include "orbit/MissionOrbit.h"
#include "orbit/PassSearch.h"

namespace zentrack {

// How the site's latitude and elevation are taken.
enum class SiteModel { Spherical, Geodetic };

// The site in the Earth-fixed frame: position and local vertical.
struct SiteFrame {
    Vector3 positionKm, up, east, north;
};
SiteFrame siteFrame(const Site& site, SiteModel model);

class PassOrbit {
public:
    // An element set converted to the propagator's units, with its orbit
    // timing set up as an element-file read does, propagated with the
    // SGP4 model sgp4 (orbit/sgp4/Sgp4.h). With the revised model the look
    // angles come from the Earth-fixed position, turned by the program's
    // sidereal angle taken from the day and the seconds apart: a Julian
    // day in one double moves in steps of 40 microseconds, which leave
    // steps of some 1e-7 degree in the classic route's elevation, too
    // coarse to find the culmination of a slow pass to 0.01 s. Throws
    // OrbitDecayedError.
    static PassOrbit elementSet(const ElementSet& elements, const Site& site, SiteModel model,
                                Sgp4Model sgp4 = Sgp4Model::Classic);
    // A simple-model mission (launch in UTC and local time, corrections),
    // set up and started as the tracking display does for the display kind.
    static PassOrbit simpleModel(const Mission& mission, const Site& site, Int16 displayKind, SiteModel model);

    // Reads only the orbit: safe to call from several threads.
    LookSample look(double t) const;
    // The same with the deep-space integrator of the caller (one per
    // search), which keeps its steps from call to call; same results.
    LookSample look(DeepSpaceIntegrator& integrator, double t) const;
    // The look angles with the range rate (km/s, positive while the range
    // grows): the derivative of the range from the propagated position and
    // velocity and the site's motion with the Earth's rotation, never from
    // differences of positions. The simple model has no velocity: its rate
    // is that of the site alone.
    struct TrackSample {
        LookSample look;
        double rangeRateKms = 0;
    };
    TrackSample track(double t) const;
    TrackSample track(DeepSpaceIntegrator& integrator, double t) const;
    double elapsedAt(JulianDay utc) const;
    OrbitExtent extent() const;
    const SiteFrame& site() const { return site_; }

private:
    OrbitPosition positionAt(DeepSpaceIntegrator& integrator, double t) const;
    LookSample lookAt(const OrbitPosition& p, double t) const;
    MissionOrbit orbit_;
    SiteModel model_ = SiteModel::Spherical;
    SiteFrame site_;
    JulianDay origin_ = 0;  // UT instant of elapsed time 0
    // The revised model's time: the Julian day of 0h UT of the origin's
    // day and the origin's seconds after it.
    bool smoothTime_ = false;
    JulianDay originDay_ = 0;
    double originSeconds_ = 0;
    double siderealAngleAt(const OrbitPosition& p, double t) const;
};

}  // namespace zentrack
