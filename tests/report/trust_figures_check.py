#!/usr/bin/env python3
"""The trust figures of report.json worked out again from its own match lines, apart from the C++ code.

Usage: trust_figures_check.py KORVEL_HOST CORPUS OUT_DIR. Runs `korvel-host report CORPUS`, then
works out figures[] from matches[]: the counted and left-out matches, and each figure by rating,
goals and score on the counted matches (players all known) with the matches or lines it counts and
its hits, Spearman's rank correlation with average ranks for ties. A rating's value is the mean of
its two parts, as the model defines it. The bootstrap is drawn again from the generator and seed
the file names: every resample is a list of matches, counted afresh, the interval read off the
sorted values by the documented rule. The held-out figure is counted by looking up each player's
other matches one by one.
"""
import json
import math
import subprocess
import sys


def ranks(values):
    order = sorted(range(len(values)), key=lambda i: values[i])
    result = [0.0] * len(values)
    start = 0
    while start < len(order):
        end = start
        while end + 1 < len(order) and values[order[end + 1]] == values[order[start]]:
            end += 1
        for k in range(start, end + 1):
            result[order[k]] = (start + end) / 2 + 1
        start = end + 1
    return result


def spearman(x, y):
    rx, ry = ranks(x), ranks(y)
    n = len(rx)
    mx, my = sum(rx) / n, sum(ry) / n
    cov = sum((a - mx) * (b - my) for a, b in zip(rx, ry))
    vx = sum((a - mx) ** 2 for a in rx)
    vy = sum((b - my) ** 2 for b in ry)
    return cov / math.sqrt(vx * vy)


MASK = (1 << 64) - 1


def splitmix64(seed):
    state = seed
    while True:
        state = (state + 0x9E3779B97F4A7C15) & MASK
        z = state
        z = ((z ^ (z >> 30)) * 0xBF58476D1CE4E5B9) & MASK
        z = ((z ^ (z >> 27)) * 0x94D049BB133111EB) & MASK
        yield z ^ (z >> 31)


def rating(p):
    return (p["offenseRating"] + p["defenseRating"]) / 2


MEASURES = {"rating": rating, "goals": lambda p: p["goals"], "score": lambda p: p["score"]}


PLATFORM_WORDS = {"PS4": "PlayStation", "Dingo": "Xbox", "NNX": "Switch"}


def key(p, i):
    """A player with an account is one person in every match; one without is a person of match I only."""
    if p["onlineId"] != "0":
        platform = p["platform"].removeprefix("OnlinePlatform_") or "Unknown"
        account = PLATFORM_WORDS.get(platform, platform) + ":" + p["onlineId"]
        if p["id"].split("/")[0] != account:
            raise ValueError(f"{p['name']}: id {p['id']}, the header's account is {account}")
    if p["id"].startswith("name:"):
        return ("match", i, p["name"], p["team"])
    return p["id"]


def figures_of(matches, tally=None):
    """Each figure as a share or a correlation, per measure, over a list of matches (repeats allowed);
    TALLY, when given, gets each figure's matches or lines and each share's hits."""
    winner = {m: [0, 0] for m in MEASURES}
    top = {m: [0, 0] for m in ("rating", "goals")}
    lines = []
    for match in matches:
        rated = [p for p in match["players"] if p["rated"]]
        scored = all(p["score"] is not None for p in rated)
        blue, orange = match["score"]
        teams = {t: [p for p in rated if p["team"] == t] for t in (0, 1)}
        if blue != orange and scored and teams[0] and teams[1]:
            win = 0 if blue > orange else 1
            for name, f in MEASURES.items():
                mean = lambda t: sum(map(f, teams[t])) / len(teams[t])
                winner[name][1] += 1
                winner[name][0] += mean(win) > mean(1 - win)
        if len(rated) >= 2 and scored:
            most = max(p["score"] for p in rated)
            for name in top:
                f = MEASURES[name]
                best = max(map(f, rated))
                top[name][1] += 1
                top[name][0] += any(f(p) == best and p["score"] == most for p in rated)
            lines += rated
    result = {}
    for name, (hits, total) in winner.items():
        result["winnerHigher", name] = hits / total if total else None
    for name, (hits, total) in top.items():
        result["topIsTopScorer", name] = hits / total if total else None
    for name in ("rating", "goals"):
        xs, ys = [MEASURES[name](p) for p in lines], [p["score"] for p in lines]
        defined = len(xs) >= 2 and len(set(xs)) > 1 and len(set(ys)) > 1
        result["spearmanWithScore", name] = spearman(xs, ys) if defined else None
    if tally is not None:
        tally["winnerHigher"] = next(iter(winner.values()))[1]
        tally["topIsTopScorer"] = next(iter(top.values()))[1]
        tally["spearmanWithScore"] = len(lines)
        for name, (hits, _) in winner.items():
            tally["winnerHigher", name] = hits
        for name, (hits, _) in top.items():
            tally["topIsTopScorer", name] = hits
    return result


def interval(values):
    values = sorted(v for v in values if v is not None)
    k = len(values)
    return (values[k * 25 // 1000], values[(k * 975 + 999) // 1000 - 1]) if k else (None, None)


def close(a, b):
    return (a is None and b is None) or (a is not None and b is not None and abs(a - b) <= 1e-9)


def check_figures(report):
    failures = []
    got = report["figures"]
    counted = [m for m in report["matches"] if m["playersKnown"]]
    tally = {}
    point = figures_of(counted, tally)
    sizes = {"counted": len(counted), "leftOut": len(report["matches"]) - len(counted)}
    for field, expected in sizes.items():
        if got[field] != expected:
            failures.append(f"{field}: report {got[field]}, worked out {expected}")
    for figure, size in (("winnerHigher", "matches"), ("topIsTopScorer", "matches"), ("spearmanWithScore", "lines")):
        if got[figure][size] != tally[figure]:
            failures.append(f"{figure}.{size}: report {got[figure][size]}, worked out {tally[figure]}")
    for key_, hits in tally.items():
        if isinstance(key_, tuple) and got[key_[0]][key_[1]]["count"] != hits:
            failures.append(f"{key_[0]}.{key_[1]}.count: report {got[key_[0]][key_[1]]['count']}, worked out {hits}")
    boot = got["bootstrap"]
    if boot["generator"] != "splitmix64":
        return [f"unknown generator {boot['generator']}"]
    draw = splitmix64(boot["seed"])
    resampled = []
    for _ in range(boot["resamples"]):
        picks = [counted[next(draw) % len(counted)] for _ in range(len(counted))]
        resampled.append(figures_of(picks))
    for (figure, name), value in point.items():
        entry = got[figure][name]
        low, high = interval([r[figure, name] for r in resampled])
        for field, expected in (("value", value), ("low", low), ("high", high)):
            if not close(entry[field], expected):
                failures.append(f"{figure}.{name}.{field}: report {entry[field]}, worked out {expected}")
    failures += check_held_out(counted, got["heldOut"])
    return failures


def check_held_out(counted, got):
    keyed = []
    for i, match in enumerate(counted):
        seen, lines = set(), []
        for p in match["players"]:
            if p["rated"] and not p["bot"] and p["team"] in (0, 1) and key(p, i) not in seen:
                seen.add(key(p, i))
                lines.append((key(p, i), p))
        keyed.append(lines)
    wins = {"rating": [], "goalsPerMatch": []}
    losses = {"rating": [], "goalsPerMatch": []}
    for i, match in enumerate(counted):
        blue, orange = match["score"]
        if blue == orange:
            continue
        team_values = {"rating": {0: [], 1: []}, "goalsPerMatch": {0: [], 1: []}}
        for k, p in keyed[i]:
            elsewhere = [q for j, lines in enumerate(keyed) if j != i for kq, q in lines if kq == k]
            if not elsewhere:
                continue
            team_values["rating"][p["team"]].append(sum(map(rating, elsewhere)) / len(elsewhere))
            team_values["goalsPerMatch"][p["team"]].append(sum(q["goals"] for q in elsewhere) / len(elsewhere))
        if not team_values["rating"][0] or not team_values["rating"][1]:
            continue
        win = 0 if blue > orange else 1
        for name, teams in team_values.items():
            wins[name].append(sum(teams[win]) / len(teams[win]))
            losses[name].append(sum(teams[1 - win]) / len(teams[1 - win]))
    failures = []
    used = len(wins["rating"])
    if got["matches"] != used:
        failures.append(f"heldOut.matches: report {got['matches']}, worked out {used}")
    for name in wins:
        accuracy = auc = None
        if used >= got["minimumMatches"]:
            pairs = list(zip(wins[name], losses[name]))
            accuracy = sum(1 if w > l else 0.5 if w == l else 0 for w, l in pairs) / used
            auc = sum(1 if w > l else 0.5 if w == l else 0 for w in wins[name] for l in losses[name]) / used ** 2
        for field, expected in (("accuracy", accuracy), ("auc", auc)):
            if not close(got[name][field], expected):
                failures.append(f"heldOut.{name}.{field}: report {got[name][field]}, worked out {expected}")
    return failures


def main():
    host, corpus, out = sys.argv[1:4]
    subprocess.run([host, "report", corpus, "--out", out], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    report = json.load(open(out + "/report.json", encoding="utf-8"))
    failures = check_figures(report)
    print("\n".join(failures) or f"agree: figures {report['figures']}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
