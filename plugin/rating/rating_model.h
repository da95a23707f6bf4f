// The rating model: a player's statistics and the other team's totals to a rating from 0 to 100.
#pragma once

struct RatingInputs {
    float goals;
    float assists;
    float saves;
    float shots;
    float goalsAgainst;  // the other team's goals
    float shotsAgainst;  // the other team's shots
};

struct RatingResult {
    float offense;
    float offenseRating;  // 0..100
    float defense;
    float defenseRating;  // 0..100
    float rating;         // mean of the two curve values, 0..100
};

RatingResult computeRating(const RatingInputs& inputs);
