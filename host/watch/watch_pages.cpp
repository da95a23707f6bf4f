// The session page is drawn on the server from the session as it stands, then kept current by a small
// script that refetches /session.json on each event; the overlay is drawn by its script from /draws.
// Outside text is escaped once, by htmlText or textContent, and on the session page each name sits in a
// <bdi>, served or refreshed alike.
#include "host/watch/watch_pages.h"

#include <array>
#include <cstdio>
#include <random>

#include "host/report/html_text.h"
#include "host/report/page_format.h"
#include "host/watch/session_summary.h"

namespace korvel::watch {
namespace {

using report::htmlText;

// The style element gets the same nonce the Content-Security-Policy header names; without it the
// browser drops the page's styling. Only the title is escaped, because the style is this file's
// own text.
std::string pageHead(std::string_view title, std::string_view nonce, std::string_view style) {
    std::string page = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">";
    page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>";
    page += htmlText(title);
    page += "</title><style nonce=\"";
    page += nonce;
    page += "\">";
    page += style;
    page += "</style></head>";
    return page;
}

// Scripts are likewise allowed only through the nonce, so every script must go through here with
// the page's nonce.
void appendScript(std::string& page, std::string_view nonce, std::string_view script) {
    page += "<script nonce=\"";
    page += nonce;
    page += "\">";
    page += script;
    page += "</script>";
}

// Shared by both pages: refetch the session on each event (a reconnect sends what was missed).
constexpr std::string_view kRefreshScript = R"(
async function refresh() {
  try {
    const response = await fetch('/session.json', {cache: 'no-store'});
    if (response.ok) show(await response.json());
  } catch (e) {}
}
const events = new EventSource('/events');
events.addEventListener('match', refresh);
events.addEventListener('reset', refresh);
)";

// Draws the plugin's draw log as the host's canvas does: a box from start to end (exclusive) when the end
// is past the start, text with its top-left at the position, 13 px times its scales. No layout of its own.
constexpr std::string_view kOverlayScript = R"(
const screen = document.getElementById('screen');
const kBaseTextPixels = 13;
function usableScale(s) { return Number.isFinite(s) && s > 0; }
function clampScale(s) { return Math.min(256, Math.max(1 / 64, s)); }
function rgba(c) { return 'rgba(' + c[0] + ',' + c[1] + ',' + c[2] + ',' + (c[3] / 255) + ')'; }
function draw(drawing) {
  const nodes = [];
  let color = [255, 255, 255, 255];
  let at = [0, 0];
  for (const call of drawing.calls) {
    if (call.call === 'color') color = call.rgba;
    else if (call.call === 'position') at = call.at;
    else if (call.call === 'rect') {
      if (call.to[0] <= call.from[0] || call.to[1] <= call.from[1]) continue;
      const box = document.createElement('div');
      box.className = 'rect';
      box.style.left = call.from[0] + 'px';
      box.style.top = call.from[1] + 'px';
      box.style.width = (call.to[0] - call.from[0]) + 'px';
      box.style.height = (call.to[1] - call.from[1]) + 'px';
      box.style.background = rgba(color);
      nodes.push(box);
    } else if (call.call === 'text') {
      const [sx, sy] = call.scale;
      if (!usableScale(sx) || !usableScale(sy) || color[3] === 0 || call.text === '') continue;
      const text = document.createElement('div');
      text.className = 'text';
      text.textContent = call.text;
      text.style.left = at[0] + 'px';
      text.style.top = at[1] + 'px';
      text.style.fontSize = (kBaseTextPixels * clampScale(sy)) + 'px';
      text.style.transform = 'scaleX(' + (clampScale(sx) / clampScale(sy)) + ')';
      text.style.color = rgba(color);
      nodes.push(text);
    }
  }
  screen.replaceChildren(...nodes);
  screen.dataset.source = drawing.source;
  screen.dataset.change = drawing.change;
}
const drawings = new EventSource('/draws');
drawings.addEventListener('draws', (event) => draw(JSON.parse(event.data)));
)";

// show() rebuilds each part by the same ids and in the same form as sessionPage writes them, so a
// refreshed page reads like a served one. Its refresh() comes from kRefreshScript, which
// sessionPage appends into the same script element.
constexpr std::string_view kSessionScript = R"(
const summary = document.getElementById('summary');
const record = document.getElementById('record');
const playerRows = document.getElementById('players');
const matchList = document.getElementById('matches');
const liveSection = document.getElementById('live');
const liveStatus = document.getElementById('live-status');
const liveRows = document.getElementById('live-rows');
function liveText(live) {
  return 'feed ' + live.feed + (live.matchOpen ? ', match ' + live.clock : ', no match open');
}
// A name in a <bdi> of its own: whatever its letters, it cannot reorder the rating beside it.
function isolated(name) {
  const bdi = document.createElement('bdi');
  bdi.textContent = name;
  return bdi;
}
function cells(values) {
  const tr = document.createElement('tr');
  values.forEach((v, i) => {
    const td = document.createElement('td');
    if (i === 0) td.appendChild(isolated(v)); else td.textContent = v;
    tr.appendChild(td);
  });
  return tr;
}
function span(tag, className, text) {
  const element = document.createElement(tag);
  element.className = className;
  element.textContent = text;
  return element;
}
function show(state) {
  const s = state.session;
  summary.textContent = s.matches === 0 ? 'No match in this session yet.'
      : s.matches + (s.matches === 1 ? ' match' : ' matches') + ', ' + s.startShown + ' to ' + s.endShown;
  record.hidden = s.record === null;
  if (s.record !== null) record.replaceChildren('For ', isolated(s.record.player), ': ' + s.record.text + '.');
  playerRows.replaceChildren(...s.players.map((p) => cells([p.name, p.matches, p.rating])));
  matchList.replaceChildren(...s.recent.map((m) => {
    const li = document.createElement('li');
    li.append(span('span', 'when', m.when), '  ', span('bdi', 'arena', m.arena), '  ',
              span('span', 'score', m.score[0] + '-' + m.score[1]), '  ');
    if (s.record !== null) li.append(span('strong', 'result ' + m.result, m.result), '  ');
    m.players.filter((p) => p.rating !== null).forEach((p, i) => {
      li.append(i === 0 ? '' : ', ', isolated(p.name), ' ' + p.rating + (p.leftAt === null ? '' : ' (left at ' + p.leftAt + ')'));
    });
    return li;
  }));
  liveSection.hidden = state.live === null;
  if (state.live !== null) {
    liveStatus.textContent = liveText(state.live);
    liveRows.replaceChildren(...state.live.rows.map((row) => {
      const li = document.createElement('li');
      li.className = 'drawn';
      li.textContent = row;
      return li;
    }));
  }
  document.body.dataset.event = state.lastEvent;
}
// The live match changes many times a minute: each new drawing of the overlay refetches the session.
new EventSource('/draws').addEventListener('draws', refresh);
)";

// Same words as the script's liveText, so the live status does not change its form on the first
// refresh.
std::string liveText(const LiveView& live) {
    return "feed " + live.feed + (live.matchOpen ? ", match " + live.clock : ", no match open");
}

// Mirrors the script's summary line: "1 match" against "2 matches", with dates from
// report::shownDate in place of startShown and endShown.
std::string sessionSummary(const SessionView& session) {
    if (session.matchCount == 0) return "No match in this session yet.";
    return std::to_string(session.matchCount) + (session.matchCount == 1 ? " match" : " matches") + ", " +
           report::shownDate(session.start) + " to " + report::shownDate(session.end);
}

// The session's record, its player's name isolated; hidden without players, as the script does.
std::string recordParagraph(const SessionSummary& summary) {
    // The paragraph is kept even when hidden, because the script shows or hides it by id on each
    // refresh.
    if (summary.player == nullptr) return "<p id=\"record\" hidden></p>";
    return "<p id=\"record\">For <bdi>" + htmlText(summary.player->name) +
           "</bdi>: " + htmlText(report::recordText(summary.record)) + ".</p>";
}

}  // namespace

// Four random_device draws, each written as exactly eight zero-padded hex digits, give a
// 32-character nonce. It is made fresh for each page and passed both to the page and to
// contentSecurityPolicy.
std::string pageNonce() {
    std::random_device random;
    std::string nonce;
    for (int i = 0; i < 4; ++i) {
        char part[9];
        std::snprintf(part, sizeof part, "%08x", static_cast<unsigned>(random()));
        nonce += part;
    }
    return nonce;
}

// Only elements carrying this nonce may run scripts or apply style, and fetch and EventSource may
// reach only this server. There are no frames, forms or base URL.
std::string contentSecurityPolicy(std::string_view nonce) {
    const std::string source = "'nonce-" + std::string(nonce) + "'";
    return "default-src 'none'; script-src " + source + "; style-src " + source +
           "; connect-src 'self'; img-src 'self'; base-uri 'none'; form-action 'none'";
}

// The screen div is the canvas's size with overflow hidden, so anything drawn past the canvas is
// cut off just as on the game's canvas.
std::string overlayPage(base::PixelSize canvas, std::string_view nonce) {
    char screen[160];
    std::snprintf(screen, sizeof screen,
                  "#screen{position:absolute;left:0;top:0;width:%dpx;height:%dpx;overflow:hidden}", canvas.width,
                  canvas.height);
    std::string style = "html,body{margin:0;background:transparent;overflow:hidden}";
    style += screen;
    // Text is laid out left to right in the order drawn, as the game's canvas draws it: no name can
    // turn the rating around (the texts come with their bidirectional controls already replaced).
    style +=
        ".rect,.text{position:absolute}"
        ".text{font-family:'DejaVu Sans',sans-serif;line-height:1;white-space:pre;transform-origin:0 0;"
        "direction:ltr;unicode-bidi:bidi-override}";
    std::string page = pageHead("Korvel Rating overlay", nonce, style);
    // These starting values match an OverlayDrawing before any drawing; the script's draw()
    // overwrites them with each drawing's source and change.
    page += "<body><div id=\"screen\" data-change=\"0\" data-source=\"none\"></div>";
    appendScript(page, nonce, kOverlayScript);
    page += "</body></html>\n";
    return page;
}

std::string sessionPage(const SessionView& session, std::string_view nonce) {
    const std::string style =
        "body{font-family:'DejaVu Sans',sans-serif;margin:1.5em;background:#fff;color:#111}"
        "table{border-collapse:collapse}td,th{padding:.2em .8em;text-align:left;border-bottom:1px solid #ddd}"
        "li{margin:.3em 0;white-space:pre-wrap}.result.win{color:#15803d}.result.loss{color:#b91c1c}"
        // A drawn row reads in the order drawn, as on the overlay: no name can turn its rating around.
        ".drawn{direction:ltr;unicode-bidi:bidi-override}";
    std::string page = pageHead("Korvel Rating: this session", nonce, style);
    // The body records the last event it was drawn at; the script updates data-event on each
    // refresh.
    page += "<body data-event=\"" + std::to_string(session.lastEvent) + "\"><h1>This session</h1><p id=\"summary\">";
    page += htmlText(sessionSummary(session));
    // The summary is computed once: its player decides both the record paragraph and whether each
    // match shows a result word. Its results line up one to one with session.recent.
    const SessionSummary summary = summarize(session);
    page += "</p>" + recordParagraph(summary);
    page += "<table><thead><tr><th>player</th><th>matches</th><th>mean rating</th></tr></thead><tbody id=\"players\">";
    // Mean rating is the player's summed rating over their matches divided by their match count.
    for (const SessionPlayer& p : session.players) {
        page += "<tr><td><bdi>" + htmlText(p.name) + "</bdi></td><td>" + std::to_string(p.matches) + "</td><td>" +
                ratingText(p.ratingSum / static_cast<double>(p.matches)) + "</td></tr>";
    }
    page += "</tbody></table>";
    // The live match beside the saved ones: the rows as the plugin draws them now.
    page += session.live ? "<section id=\"live\">" : "<section id=\"live\" hidden>";
    page += "<h2>Live match</h2><p id=\"live-status\">";
    // The status and each drawn row are escaped here; the script sets the same text through
    // textContent.
    if (session.live) page += htmlText(liveText(*session.live));
    page += "</p><ul id=\"live-rows\">";
    if (session.live) {
        for (const std::string& row : session.live->rows) page += "<li class=\"drawn\">" + htmlText(row) + "</li>";
    }
    page += "</ul></section><h2>Matches, newest first</h2><ul id=\"matches\">";
    // Counting i down with `i-- > 0` runs from the last index to 0 without wrapping below zero; an
    // empty session writes no items.
    for (std::size_t i = session.recent.size(); i-- > 0;) {  // newest first
        const report::MatchRecord& match = session.recent[i];
        page += "<li><span class=\"when\">" + htmlText(report::shownDate(match.date)) +
                "</span>  <bdi class=\"arena\">" + htmlText(report::arenaText(match)) +
                "</bdi>  <span class=\"score\">" + std::to_string(match.score[0]) + "-" +
                std::to_string(match.score[1]) + "</span>  ";
        if (summary.player != nullptr) {
            // Same index as recent, since summarize gives one result per recent match, oldest
            // first.
            const char* result = report::resultWord(summary.results[i]);
            page += std::string("<strong class=\"result ") + result + "\">" + result + "</strong>  ";
        }
        const char* separator = "";
        // Only rated players are listed, comma-separated. One who was gone at the end shows when
        // they left, as the script does with leftAt.
        for (const report::PlayerLine& p : match.players) {
            if (!p.rated) continue;
            page += separator + std::string("<bdi>") + htmlText(p.name) + "</bdi> " + htmlText(p.rating) +
                    (p.atEnd ? "" : " (left at " + htmlText(p.leftAt) + ")");
            separator = ", ";
        }
        page += "</li>";
    }
    page += "</ul><p><a href=\"/report\">The full report</a> over the watched folders.</p>";
    // Both scripts share one element, so the session script's /draws listener and the /events
    // listeners reach the same refresh and show.
    appendScript(page, nonce, std::string(kSessionScript) + std::string(kRefreshScript));
    page += "</body></html>\n";
    return page;
}

// For pages written without nonces: each bare "<style>" or "<script>" tag becomes the nonced form.
// The search resumes past the inserted text, so no tag is nonced twice, and tags that already
// carry attributes are left as they are. For example, "<script>x</script>" with nonce "ab" becomes
// "<script nonce="ab">x</script>".
std::string withNonce(std::string page, std::string_view nonce) {
    for (const std::string_view tag : {std::string_view("<style>"), std::string_view("<script>")}) {
        const std::string tagged =
            std::string(tag.substr(0, tag.size() - 1)) + " nonce=\"" + std::string(nonce) + "\">";
        for (std::size_t at = page.find(tag); at != std::string::npos; at = page.find(tag, at + tagged.size()))
            page.replace(at, tag.size(), tagged);
    }
    return page;
}

}  // namespace korvel::watch
