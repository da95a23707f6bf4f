// The rating model, one rounded single-precision step at a time so results are bit-exact.
#include "plugin/rating/rating_model.h"

#include <cmath>

namespace {

// Single-precision constants: each is the nearest float to the decimal written.
constexpr float kAssistsDivisor = 0.79F;     // assists into score units
constexpr float kAssistsWeight = 0.8F;       // an assist's worth beside a goal's
constexpr float kGoalsDivisor = 1.54F;       // goals into score units, scored and against
constexpr float kShotsDivisor = 3.93F;       // shots into score units, taken and against
constexpr float kShotsWeight = 0.2F;         // shots' share of the offense, and the shots-against term's
constexpr float kOffenseCentre = 2.01F;      // the offense score that rates 50
constexpr float kOffenseScale = 1.34F;       // how far from the centre the offense curve reaches 90 or 10
constexpr float kAgainstBaseline = 2.0F;     // each against-term counts down from this
constexpr float kAgainstFactor = 0.5F;       // the other team's totals, halved
constexpr float kGoalsAgainstWeight = 1.1F;  // the goals-against term's weight in the defense
constexpr float kSavesDivisor = 1.75F;       // saves into score units
constexpr float kSavesWeight = 0.5F;         // saves' share of the defense
constexpr float kDefenseCentre = 1.94F;      // the defense score that rates 50
constexpr float kDefenseScale = 1.09F;       // how far from the centre the defense curve reaches 90 or 10

// Double-precision constants of the curves and the mean.
constexpr double kCurveBase = 2.718281828459045;  // the double nearest to e
constexpr double kCurveTop = 100.0;               // a curve runs from 0 to this
constexpr double kMeanFactor = 0.5;

// The exponent of a curve: ((score - centre) / scale) × k, two single steps and one double step.
double curveExponent(float score, float centre, float scale, double k) {
    float z = score - centre;
    z = z / scale;
    return static_cast<double>(z) * k;
}

// Maps an exponent onto 0..100: 100 / (1 + e^x), which is 100 / (1 + 9^-((score - centre) / scale)).
float curveValue(double exponent) {
    const double p = std::pow(kCurveBase, exponent);
    return static_cast<float>(kCurveTop / (p + 1.0));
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

    // Offense: assists and goals in goal units, plus a weighted share of the shots. Every line is one
    // rounded single-precision step, in this order.
    float offense = inputs.assists / kAssistsDivisor;
    offense = offense * kAssistsWeight;
    const float goalsTerm = inputs.goals / kGoalsDivisor;
    offense = offense + goalsTerm;
    float shotsTerm = inputs.shots / kShotsDivisor;
    shotsTerm = shotsTerm * kShotsWeight;
    result.offense = offense + shotsTerm;

    // Defense: what the other team scored and shot counts down from a baseline; saves count up.
    float goalsAgainst = inputs.goalsAgainst * kAgainstFactor;
    goalsAgainst = goalsAgainst / kGoalsDivisor;
    float defense = kAgainstBaseline - goalsAgainst;
    defense = defense * kGoalsAgainstWeight;
    float savesTerm = inputs.saves / kSavesDivisor;
    savesTerm = savesTerm * kSavesWeight;
    defense = defense + savesTerm;
    float shotsAgainst = inputs.shotsAgainst * kAgainstFactor;
    shotsAgainst = shotsAgainst / kShotsDivisor;
    shotsAgainst = kAgainstBaseline - shotsAgainst;
    shotsAgainst = shotsAgainst * kShotsWeight;
    result.defense = defense + shotsAgainst;

    // Both scores before either power: each step still rounds exactly as written, and the two
    // independent chains of divisions overlap instead of waiting on the first power.
    const double offenseExponent = curveExponent(result.offense, kOffenseCentre, kOffenseScale, k);
    const double defenseExponent = curveExponent(result.defense, kDefenseCentre, kDefenseScale, k);
    result.offenseRating = curveValue(offenseExponent);
    result.defenseRating = curveValue(defenseExponent);

    const float sum = result.defenseRating + result.offenseRating;
    result.rating = static_cast<float>(static_cast<double>(sum) * kMeanFactor);
    return result;
}
