/*
 * Checks the easing curves against points worked out by hand, then checks that Ease passes its
 * progress through the curve it was built with. Rows of the first table become separate
 * parameterised tests, so a wrong curve is reported under its own name. The second test takes the
 * easing functions themselves as the reference and so looks at the choice of curve and the handing
 * on of the period.
 */
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "engine/action/actions.h"

using namespace eng;

namespace {

struct CurveCase {
    const char* name;
    // Holds plain functions and lambdas alike; the elastic curves need a lambda to fix their
    // period.
    std::function<double(double)> f;
    double mid;     // f(0.5)
    double t, atT;  // one more point on the curve
};
// GoogleTest finds this by argument-dependent lookup and prints the row's name instead of its
// bytes.
void PrintTo(const CurveCase& c, std::ostream* os) {
    *os << c.name;
}

// Values worked out by hand from the curves' definitions (back overshoot 1.70158).
const CurveCase kCurves[] = {
    {"BackIn", easing::backIn, -0.0876975, 0.8, 0.29419776},
    {"BackOut", easing::backOut, 1.0876975, 0.2, 0.70580224},
    {"ElasticInPeriod03", [](double t) { return easing::elasticIn(t, 0.3); }, -0.015625, 0.75, 0.08838834765},
    {"ElasticOutPeriod03", [](double t) { return easing::elasticOut(t, 0.3); }, 1.015625, 0.25,
     0.91161165235},
    // The wave crosses 1 a quarter period in; at 0.5: 1 + sin(-50 degrees) / 32.
    {"ElasticOutPeriod045", [](double t) { return easing::elasticOut(t, 0.45); }, 0.97606111115, 0.1125, 1.0},
    {"BounceOut", easing::bounceOut, 0.765625, 0.8, 0.94},
    {"BounceOutFirstArc", easing::bounceOut, 0.765625, 0.2, 0.3025},
    {"BounceOutLastArc", easing::bounceOut, 0.765625, 0.95, 0.98453125},
    {"SineOut", easing::sineOut, 0.70710678118, 1.0 / 3, 0.5},
};

class Curve : public ::testing::TestWithParam<CurveCase> {};

TEST_P(Curve, StartsAtZeroEndsAtOneAndPassesItsPoints) {
    const CurveCase& c = GetParam();
    EXPECT_NEAR(c.f(0), 0, 1e-12);
    EXPECT_NEAR(c.f(1), 1, 1e-12);
    // BackIn at 0.5 gives 0.25 * (2.70158 * 0.5 - 1.70158) = -0.0876975, so values outside 0 to 1
    // are legitimate between the ends.
    EXPECT_NEAR(c.f(0.5), c.mid, 1e-7);
    EXPECT_NEAR(c.f(c.t), c.atT, 1e-7);
}

INSTANTIATE_TEST_SUITE_P(Easing, Curve, ::testing::ValuesIn(kCurves),
                         [](const auto& c) { return std::string(c.param.name); });

TEST(Easing, EaseAppliesItsCurveToTheProgress) {
    struct Pair {
        Ease::Curve curve;
        std::function<double(double)> f;
    };
    const Pair pairs[] = {
        {Ease::Curve::BackIn, easing::backIn},
        {Ease::Curve::BackOut, easing::backOut},
        {Ease::Curve::ElasticIn, [](double t) { return easing::elasticIn(t, 0.3); }},
        {Ease::Curve::ElasticOut, [](double t) { return easing::elasticOut(t, 0.3); }},
        {Ease::Curve::BounceOut, easing::bounceOut},
        {Ease::Curve::SineOut, easing::sineOut},
    };
    for (const Pair& p : pairs) {
        // The period 0.3 is passed whatever the curve, but just the elastic references depend on
        // it.
        const Ease e(act::delay(1), p.curve, 0.3);
        EXPECT_DOUBLE_EQ(e.duration(), 1);
        for (double t : {0.0, 0.1, 0.37, 0.5, 0.9, 1.0}) EXPECT_DOUBLE_EQ(e.apply(t), p.f(t)) << t;
    }
}

}  // namespace
