// The texts are constants, so their hashes are worked out once per run.
#include "host/report/page_assets.h"

#include "host/report/html_text.h"
#include "host/report/sha256.h"

namespace korvel::report {

// pageHead allows styles only by this text's hash, so it is emitted exactly as here. The [hidden]
// rule's !important keeps rows hidden by the search out of view even where the card layout sets
// display:block. Under 600 pixels, tables of class cards turn each row into a block, and each cell
// shows its data-label before its value.
const std::string_view kPageStyle = R"(
*{box-sizing:border-box}
[hidden]{display:none!important}
body{margin:0 auto;max-width:1200px;padding:16px;font:15px/1.45 system-ui,-apple-system,"Segoe UI",sans-serif;color:#111827;background:#f9fafb}
h1{font-size:1.6em;margin:0 0 4px}
h2{font-size:1.25em;margin:28px 0 8px;border-bottom:1px solid #d1d5db;padding-bottom:4px}
h3{font-size:1em;margin:0 0 6px}
nav a{margin-right:12px}
section,article{margin-bottom:16px}
p,li{overflow-wrap:anywhere}
.scroll{overflow-x:auto}
table{border-collapse:collapse;background:#fff;min-width:100%}
th,td{padding:4px 8px;border-bottom:1px solid #e5e7eb;text-align:right;white-space:nowrap}
th:first-child,td:first-child{text-align:left}
th{background:#f3f4f6;font-weight:600}
table.sortable th{cursor:pointer}
th[aria-sort=ascending]::after{content:" \25B2"}
th[aria-sort=descending]::after{content:" \25BC"}
td.name{max-width:18em;overflow:hidden;text-overflow:ellipsis}
td.name small{display:block;color:#6b7280;white-space:normal}
table.figures td{white-space:normal}
.interval{color:#6b7280;font-size:.9em}
tr.named td{background:#eff6ff}
.muted{color:#6b7280}
.errors li{font-family:ui-monospace,monospace;font-size:.9em}
.match{background:#fff;border:1px solid #e5e7eb;border-radius:6px;padding:10px}
.blue{color:#1e40af}.orange{color:#c2410c}
.win{font-weight:700}
.win::after{content:" \2713"}
tr.team0 td:first-child{border-left:4px solid #3b82f6}
tr.team1 td:first-child{border-left:4px solid #f97316}
details.chart{background:#fff;border:1px solid #e5e7eb;border-radius:6px;padding:6px 10px;margin-bottom:8px}
details.chart summary{cursor:pointer;font-weight:600}
svg.chart{width:100%;max-width:560px;height:auto;display:block}
svg.chart .grid{stroke:#e5e7eb;stroke-width:1}
svg.chart .tick{font-size:11px;fill:#4b5563}
svg.chart .axis{font-size:11px;fill:#111827}
img.overlay{max-width:100%;height:auto}
figure.course{margin:12px 0}
svg.course{width:100%;max-width:560px;height:auto;display:block;background:#fff}
ul.course-legend{list-style:none;padding:0;margin:6px 0;display:flex;flex-wrap:wrap;gap:2px 16px}
ul.course-legend li{overflow-wrap:anywhere}
ul.course-legend li.team-name{font-weight:600;min-width:4em}
ol.goal-list{padding-left:1.6em;margin:6px 0}
ol.goal-list .clock{font-variant-numeric:tabular-nums}
#search-box input{font:inherit;padding:4px 8px;width:18em;max-width:100%}
@media (max-width:600px){
body{padding:8px;font-size:14px}
.scroll{overflow-x:visible}
table.cards,table.cards tbody,table.cards tr,table.cards td{display:block;width:100%;min-width:0}
table.cards thead{display:none}
table.cards tr{border:1px solid #e5e7eb;border-radius:6px;margin-bottom:8px;background:#fff}
table.cards td{text-align:right;white-space:normal;border:none;padding:2px 8px;overflow-wrap:anywhere;max-width:none}
table.cards td::before{content:attr(data-label);float:left;font-weight:600;color:#4b5563;margin-right:8px}
table.cards td.name{text-align:left;font-weight:600}
table.cards td.name::before{content:none}
}
)";

// Sorts every sortable table by a heading on click, Enter or Space. A cell's data-value, when
// present, is the key instead of its trimmed text. The first sort is ascending and each repeat
// flips it. Numeric columns rank empty cells below every number; other columns compare without
// regard to case, reading digits as numbers. Rows are re-appended in the new order. The search box
// is unhidden, and it hides rows of #players whose data-names lack the typed text, ignoring case;
// empty input shows every row.
const std::string_view kPageScript = R"(
(function () {
  function key(cell) {
    var value = cell.getAttribute('data-value');
    return value === null ? cell.textContent.trim() : value;
  }
  Array.prototype.forEach.call(document.querySelectorAll('table.sortable'), function (table) {
    var heads = table.tHead.rows[0].cells;
    Array.prototype.forEach.call(heads, function (head, column) {
      head.tabIndex = 0;
      function sort() {
        var numeric = head.getAttribute('data-type') === 'number';
        var direction = head.getAttribute('aria-sort') === 'ascending' ? -1 : 1;
        Array.prototype.forEach.call(heads, function (h) { h.removeAttribute('aria-sort'); });
        head.setAttribute('aria-sort', direction === 1 ? 'ascending' : 'descending');
        var body = table.tBodies[0];
        var rows = Array.prototype.slice.call(body.rows);
        rows.sort(function (a, b) {
          var x = key(a.cells[column]), y = key(b.cells[column]);
          if (numeric) {
            x = x === '' ? -Infinity : Number(x);
            y = y === '' ? -Infinity : Number(y);
            return x === y ? 0 : (x < y ? -direction : direction);
          }
          return x.localeCompare(y, undefined, {sensitivity: 'base', numeric: true}) * direction;
        });
        rows.forEach(function (row) { body.appendChild(row); });
      }
      head.addEventListener('click', sort);
      head.addEventListener('keydown', function (event) {
        if (event.key === 'Enter' || event.key === ' ') { event.preventDefault(); sort(); }
      });
    });
  });
  var box = document.getElementById('search-box');
  var search = document.getElementById('player-search');
  if (box && search) {
    box.hidden = false;
    search.addEventListener('input', function () {
      var wanted = search.value.toLowerCase();
      Array.prototype.forEach.call(document.querySelectorAll('#players tbody tr'), function (row) {
        row.hidden = wanted !== '' && (row.getAttribute('data-names') || '').toLowerCase().indexOf(wanted) < 0;
      });
    });
  }
})();
)";

// The policy blocks everything not listed: images may come only from 'self', and the style and
// script are allowed only by hash.
std::string pageHead(const std::string& title, bool withScript) {
    // Worked out once: a report writes a page per match, all with the same style.
    static const std::string styleSource = cspHashSource(kPageStyle);
    // Static locals are initialised once, on the first call, even with several threads.
    static const std::string scriptSource = cspHashSource(kPageScript);
    std::string policy = "default-src 'none'; img-src 'self'; style-src " + styleSource;
    // Pages without the script get no script-src, so no script can run on them.
    if (withScript) policy += "; script-src " + scriptSource;
    // The style is inserted from the same constant that was hashed, so the hash always matches it;
    // any other inline style on the page would be blocked. The title goes through htmlText before
    // it enters the markup.
    return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">"
           "<meta http-equiv=\"Content-Security-Policy\" content=\"" +
           policy + "\"><meta name=\"viewport\" content=\"width=device-width, initial-scale=1\"><title>" +
           htmlText(title) + "</title><style>" + std::string(kPageStyle) + "</style></head><body>\n";
}

}  // namespace korvel::report
