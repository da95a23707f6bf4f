// The rating model, one rounded single-precision step at a time so results are bit-exact.
#include "plugin/rating/rating_model.h"

#include <cmath>

namespace {

constexpr double kCurveBase = 2.718281828459045;

// The exponent of a curve: ((score - centre) / scale) × k, two single steps and one double step.
double curveExponent(float score, float centre, float scale, double k) {
    float z = score - centre;
    z = z / scale;
    return static_cast<double>(z) * k;
}

// Maps an exponent onto 0..100: 100 / (1 + e^x), which is 100 / (1 + 9^-((score - centre) / scale)).
float curveValue(double exponent) {
    const double p = std::pow(kCurveBase, exponent);
    return static_cast<float>(100.0 / (p + 1.0));
}

// k = ln 9 × −1 from the C run-time's log. The argument is read through a volatile so the compiler
// cannot fold the call with its own arithmetic, which need not match the run-time library's last bit.
double curveFactor() {
    volatile double nine = 9.0;
    return std::log(nine) * -1.0;
}

}  // namespace

RatingResult computeRating(const RatingInputs& inputs) {
    const double k = curveFactor();
    RatingResult result{};

    float a = inputs.assists / 0.79F;
    a = a * 0.8F;
    const float g = inputs.goals / 1.54F;
    a = a + g;
    float h = inputs.shots / 3.93F;
    h = h * 0.2F;
    result.offense = a + h;

    float against = inputs.goalsAgainst * 0.5F;
    against = against / 1.54F;
    float d = 2.0F - against;
    d = d * 1.1F;
    float s = inputs.saves / 1.75F;
    s = s * 0.5F;
    d = d + s;
    float c = inputs.shotsAgainst * 0.5F;
    c = c / 3.93F;
    c = 2.0F - c;
    c = c * 0.2F;
    result.defense = d + c;

    // Both scores before either power: each step still rounds exactly as written, and the two
    // independent chains of divisions overlap instead of waiting on the first power.
    const double offenseExponent = curveExponent(result.offense, 2.01F, 1.34F, k);
    const double defenseExponent = curveExponent(result.defense, 1.94F, 1.09F, k);
    result.offenseRating = curveValue(offenseExponent);
    result.defenseRating = curveValue(defenseExponent);

    const float t = result.defenseRating + result.offenseRating;
    result.rating = static_cast<float>(static_cast<double>(t) * 0.5);
    return result;
}
