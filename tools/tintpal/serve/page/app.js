// The tintpal page: the palette's records as a virtualised grid of swatches,
// grouped by settings combination, with filters, the colour question, the
// record editor, save and downloads. Everything goes through the server's
// JSON API, which holds the working copy.
'use strict';

const $ = (id) => document.getElementById(id);
const SETTINGS = ['printer', 'substrate', 'resolution', 'ink', 'paper', 'mode'];
const TILE_W = 140, TILE_H = 96, HEADER_H = 36, PAGE = 200;

const state = {
  summary: null, combination: null, type: '', search: '', rows: [], groups: [], groupStarts: [], total: 0,
  cache: new Map(), previous: new Map(), pending: new Set(), generation: 0, selected: new Set(), open: null,
  columns: 1, focus: null, problemRecords: new Set(), busy: 0,
  // The revision the view was drawn from; the edits since the last save, in words.
  revision: 0, edits: [], lastSave: null, stopped: false,
};

// --- the connection: token, session, requests --------------------------------

// The token comes in the address's fragment, which no server is sent, and is
// kept in this origin's session storage (an origin includes the port, so a
// second server in the same browser keeps its own); a reload finds it there.
const TOKEN_KEY = 'tintpal-token', SESSION_KEY = 'tintpal-session';
const fragment = new URLSearchParams(location.hash.slice(1));
if (fragment.has('token')) sessionStorage.setItem(TOKEN_KEY, fragment.get('token'));
if (fragment.has('token')) history.replaceState(null, '', location.pathname + location.search);
const token = sessionStorage.getItem(TOKEN_KEY) || '';

// Each tab is a session of its own, with its own undo; a reload keeps it.
function sessionId() {
  let id = sessionStorage.getItem(SESSION_KEY);
  if (!id) {
    id = [...crypto.getRandomValues(new Uint8Array(16))].map((b) => b.toString(16).padStart(2, '0')).join('');
    sessionStorage.setItem(SESSION_KEY, id);
  }
  return id;
}
const session = sessionId();

class ApiError extends Error {
  constructor(status, body) { super(body.error || ('HTTP ' + status)); this.status = status; this.body = body; }
}
// No answer at all: the server is gone.
class StoppedError extends Error {}

async function api(method, path, body) {
  if (state.stopped) throw new StoppedError('the server has stopped');
  const options = { method, headers: { 'X-Tintpal-Token': token, 'X-Tintpal-Session': session } };
  if (method !== 'GET') {
    options.headers['Content-Type'] = 'application/json';
    options.body = JSON.stringify(body || {});
  }
  // Requests under way, which the page test waits for.
  ++state.busy;
  let response;
  try {
    response = await fetch(path, options);
  } catch (error) {
    serverStopped();
    throw new StoppedError('the server has stopped');
  } finally { --state.busy; }
  const type = response.headers.get('Content-Type') || '';
  const json = type.startsWith('application/json');
  if (!response.ok) {
    const answer = json ? await response.json() : {};
    if (response.status === 401) noToken();
    throw new ApiError(response.status, answer);
  }
  return json ? response.json() : response;
}

// A write carries the revision that the view was drawn from, so that the
// server refuses it when what it addresses changed since.
function write(method, path, body, revision) {
  return api(method, path, { ...(body || {}), revision: revision === undefined ? state.revision : revision });
}

function noToken() {
  state.stopped = true;
  showNotice('stopped', 'This page has no key to the palette, or an old one. Open the address that ' +
             '“tintpal serve” printed in the terminal: it ends in #token=…');
}

function element(tag, properties, ...children) {
  const made = Object.assign(document.createElement(tag), properties || {});
  made.append(...children);
  return made;
}

function plural(count, one, many) { return `${count.toLocaleString()} ${count === 1 ? one : (many || one + 's')}`; }

function showMessage(text, isError, actions) {
  $('message').hidden = !text;
  $('message').classList.toggle('error', !!isError);
  $('message-text').textContent = text || '';
  const box = $('message-actions');
  box.replaceChildren();
  for (const [label, action] of actions || []) {
    const button = element('button', { textContent: label });
    button.addEventListener('click', () => { showMessage(''); action(); });
    box.append(button);
  }
}

// A sentence of the server's ends with a full stop, once.
function sentence(text) { return /[.!?]$/.test(text) ? text : text + '.'; }

function failed(error) {
  // The stop has its own notice.
  if (!(error instanceof StoppedError)) showMessage(error.message, true);
}

// A lasting notice (the stop, the file changed on disk, the journal) with
// its text; hidden without one.
function showNotice(id, text) {
  const box = $(id);
  box.hidden = !text;
  const holder = $(id + '-text') || box;
  holder.textContent = text || '';
}

function clock(date) { return date.toLocaleTimeString([], { hour: '2-digit', minute: '2-digit', second: '2-digit' }); }
function when(iso) {
  const date = new Date(iso);
  if (Number.isNaN(date.getTime())) return iso;
  const today = new Date().toDateString() === date.toDateString();
  return today ? 'today at ' + clock(date) : date.toLocaleString();
}

// The changes since the last save that a reload or a stop leaves behind, in
// words: the last few.
function editList() {
  const earlier = state.edits.length - 5;
  return (earlier > 0 ? `${plural(earlier, 'earlier change')}; ` : '') + state.edits.slice(-5).map((c) => c.text).join('; ');
}

// What other tabs did, for a few seconds.
function announce(texts) {
  const box = $('activity');
  for (const text of texts) {
    const line = element('div', { textContent: `${clock(new Date())} · another tab: ${text}` });
    box.append(line);
    setTimeout(() => { line.remove(); box.hidden = !box.childElementCount; }, 10000);
  }
  while (box.childElementCount > 4) box.firstChild.remove();
  box.hidden = !box.childElementCount;
}

// --- summary: facts, combinations, types, problems --------------------------

// A record's identity for the session: it stays while others are inserted
// and deleted; its index is only where it stands now.
function idOf(record) { return record.id; }

function settingsLabel(c) { return SETTINGS.map((k) => c[k]).join(' / '); }
function chosenSettings() {
  if (state.combination === null) return null;
  const c = state.summary.combinations.find((x) => settingsLabel(x) === state.combination);
  return c ? Object.fromEntries(SETTINGS.map((k) => [k, c[k]])) : null;
}
function filtering() { return state.search !== '' || state.type !== ''; }

function renderSummary() {
  const s = state.summary;
  $('title').textContent = s.file;
  $('edits').hidden = s.unsaved_edits === 0;
  $('edits').textContent = plural(s.unsaved_edits, 'unsaved edit');
  $('undo').disabled = $('save').disabled = s.unsaved_edits === 0;

  const problems = $('problems');
  problems.replaceChildren();
  state.problemRecords = new Set();
  if (s.problems.length === 0) problems.append(element('li', { textContent: 'none' }));
  for (const p of s.problems.slice(0, 500)) {
    const item = element('li', { textContent: p.text });
    if (p.record !== null) {
      const id = p.id;
      state.problemRecords.add(id);
      item.addEventListener('click', () => openRecord(id));
    }
    problems.append(item);
  }
  if (s.problems.length > 500) problems.append(element('li', { textContent: `… ${s.problems.length - 500} more` }));

  const format = $('download-format');
  if (format.options.length === 0) for (const f of s.features.downloads) format.append(new Option(formatName(f), f));
  $('ask-text').placeholder = s.features.lab_colours ? '#RRGGBB, R,G,B or lab:L,a,b' : '#RRGGBB or R,G,B';
  // What this build lacks is not offered; a sentence says why.
  $('ask-native-only').hidden = s.features.match;
  const missing = s.features.native_only_downloads;
  $('download-native-only').hidden = missing.length === 0;
  $('download-native-only').textContent = `${missing.map(formatName).join(', ')} downloads are not in this build.`;
  renderCounts();
}

// The counts beside the combinations and types, and the facts in the
// header, follow the search and the type: they count what the grid shows.
function renderCounts() {
  const s = state.summary;
  const found = new Map((state.allGroups || []).map((g) => [settingsLabel(g.settings), g.count]));
  const total = [...found.values()].reduce((a, b) => a + b, 0);
  $('facts').textContent = `${s.layout} layout · ${plural(s.count, 'record')}` +
    (filtering() ? ` · ${total.toLocaleString()} found` : '');

  // The items stay while the combinations and types do, only their counts
  // change: the list is not drawn anew under the pointer.
  const list = $('combinations');
  const entries = [{ label: 'all combinations', key: '', count: filtering() ? total : s.count },
    ...s.combinations.map((c) => ({ label: settingsLabel(c), key: settingsLabel(c),
                                    count: filtering() ? (found.get(settingsLabel(c)) || 0) : c.count }))];
  if ([...list.children].map((li) => li.dataset.key).join('|') !== entries.map((e) => e.key).join('|')) {
    list.replaceChildren(...entries.map((entry) => {
      const item = element('li', {}, element('span', { textContent: entry.label }), element('span'));
      item.dataset.key = entry.key;
      item.addEventListener('click', () => { state.combination = entry.key || null; renderCounts(); reloadGrid().catch(failed); });
      return item;
    }));
  }
  entries.forEach((entry, i) => {
    const item = list.children[i];
    item.lastChild.textContent = entry.count.toLocaleString();
    item.classList.toggle('chosen', (entry.key || null) === state.combination);
    item.classList.toggle('empty', entry.count === 0);
  });

  const typeSelect = $('type-filter');
  const values = ['', ...s.types.map((t) => String(t.type))];
  if ([...typeSelect.options].map((o) => o.value).join('|') !== values.join('|')) {
    const chosen = typeSelect.value;
    typeSelect.replaceChildren(new Option('any', ''), ...s.types.map((t) => new Option('', String(t.type))));
    typeSelect.value = values.includes(chosen) ? chosen : '';
  }
  s.types.forEach((t, i) => {
    const count = state.typeCounts && state.typeCounts.has(t.type) ? state.typeCounts.get(t.type) : t.count;
    typeSelect.options[i + 1].textContent = `${t.type} (${count.toLocaleString()})`;
  });
}

async function refreshSummary() {
  state.summary = await api('GET', '/api/palette');
  renderSummary();
}

// --- the grid: groups of tiles, only the rows on screen are drawn -----------

function filterQuery(extra) {
  const params = new URLSearchParams();
  if (state.type !== '') params.set('type', state.type);
  if (state.search) params.set('q', state.search);
  for (const [k, v] of Object.entries(extra || {})) params.set(k, v);
  return params;
}

// How many records of each type the search (and the combination chosen)
// selects; without a search the summary's counts hold.
async function countTypes(generation) {
  if (!state.search && state.combination === null) return null;
  const counts = new Map();
  const settings = chosenSettings() || {};
  await Promise.all(state.summary.types.map(async (t) => {
    const params = new URLSearchParams({ ...settings, type: String(t.type), limit: '0' });
    if (state.search) params.set('q', state.search);
    counts.set(t.type, (await api('GET', '/api/records?' + params)).total);
  }));
  return generation === state.generation ? counts : undefined;
}

// The groups shown: every combination, or the one chosen; their counts
// under the type filter and the search come from the server.
async function reloadGrid() {
  // Pages asked for under the filters before stay out of the cache.
  const generation = ++state.generation;
  // The records drawn until now stay on screen until their pages come again.
  state.previous = state.cache;
  state.cache = new Map();
  state.pending.clear();
  $('tooltip').hidden = true;
  const [answer, typeCounts] = await Promise.all([api('GET', '/api/groups?' + filterQuery()), countTypes(generation)]);
  if (generation !== state.generation) return;
  state.allGroups = answer.groups;
  state.typeCounts = typeCounts;
  state.groups = answer.groups.filter((g) => state.combination === null || settingsLabel(g.settings) === state.combination);
  renderCounts();
  layoutRows();
}

function layoutRows() {
  const grid = $('grid');
  state.columns = Math.max(1, Math.floor((grid.clientWidth - 16) / TILE_W));
  const rows = [];
  let top = 0, start = 0;
  state.groupStarts = [];
  for (const group of state.groups) {
    state.groupStarts.push(start);
    start += group.count;
    rows.push({ top, header: group });
    top += HEADER_H;
    for (let at = 0; at < group.count; at += state.columns) {
      rows.push({ top, group, start: at });
      top += TILE_H;
    }
  }
  state.total = start;
  if (state.focus !== null && state.focus >= state.total) state.focus = state.total ? state.total - 1 : null;
  state.rows = rows;
  $('grid-space').style.height = top + 'px';
  drawVisible();
}

function groupKey(group) { return settingsLabel(group.settings); }

// The record at position `at` of a group, or undefined until its page is loaded.
function recordAt(group, at, cache = state.cache) {
  const page = cache.get(groupKey(group) + '@' + Math.floor(at / PAGE));
  return page ? page[at % PAGE] : undefined;
}

async function loadPage(group, pageNumber) {
  const key = groupKey(group) + '@' + pageNumber;
  if (state.cache.has(key) || state.pending.has(key)) return;
  state.pending.add(key);
  const generation = state.generation;
  try {
    const params = filterQuery(Object.fromEntries(SETTINGS.map((k) => [k, group.settings[k]])));
    params.set('offset', String(pageNumber * PAGE));
    params.set('limit', String(PAGE));
    const answer = await api('GET', '/api/records?' + params);
    if (generation !== state.generation) return;
    state.pending.delete(key);
    state.cache.set(key, answer.records);
    drawVisible();
  } catch (error) {
    if (generation === state.generation) state.pending.delete(key);
    failed(error);
  }
}

// The row at or above height y.
function rowAt(y) {
  let low = 0, high = state.rows.length - 1;
  while (low < high) {
    const mid = (low + high + 1) >> 1;
    if (state.rows[mid].top <= y) low = mid; else high = mid - 1;
  }
  return low;
}

// A download format as people write it: CxF, the others in capitals.
function formatName(format) { return format === 'cxf' ? 'CxF' : format.toUpperCase(); }
function hex(rgb) { return '#' + rgb.map((v) => v.toString(16).padStart(2, '0')).join('').toUpperCase(); }

function groupTitle(group) {
  const s = group.settings;
  return `printer ${s.printer} · substrate ${s.substrate} · resolution ${s.resolution} · ink ${s.ink} · ` +
         `paper ${s.paper} · mode ${s.mode} — ${plural(group.count, 'record')}`;
}

function tileFor(record, position) {
  const tile = element('div', { className: 'tile', tabIndex: position === state.focus ? 0 : -1 });
  tile.setAttribute('role', 'option');
  tile.setAttribute('aria-label', `${record.name || '(no name)'}, record ${record.index}` + (record.edited ? ', unsaved edit' : ''));
  const id = idOf(record);
  tile.setAttribute('aria-selected', String(state.selected.has(id)));
  tile.dataset.index = record.index;
  tile.dataset.id = id;
  tile.dataset.position = position;
  tile.classList.toggle('selected', state.selected.has(id));
  tile.classList.toggle('open', state.open === id);
  tile.classList.toggle('edited', record.edited);
  tile.classList.toggle('problem', state.problemRecords.has(id));
  const colour = element('div', { className: 'colour' });
  colour.style.backgroundColor = hex(record.rgb);
  tile.append(colour, element('div', { className: 'name', textContent: record.name || '(no name)' }));
  if (window.verifyBadge) window.verifyBadge(tile, record);  // verify.js: the record's ΔE00
  tile.record = record;
  return tile;
}

function drawVisible() {
  const grid = $('grid'), space = $('grid-space');
  const top = grid.scrollTop, bottom = top + grid.clientHeight;
  const drawn = [];
  let focused = null;
  if (state.rows.length) {
    for (let i = rowAt(Math.max(0, top - TILE_H)); i < state.rows.length && state.rows[i].top < bottom + TILE_H; ++i) {
      const row = state.rows[i];
      if (row.header) {
        const header = element('div', { className: 'group', textContent: groupTitle(row.header) });
        header.style.top = row.top + 'px';
        drawn.push(header);
        continue;
      }
      const first = state.groupStarts[state.groups.indexOf(row.group)];
      for (let c = 0; c < state.columns && row.start + c < row.group.count; ++c) {
        const at = row.start + c;
        let record = recordAt(row.group, at);
        if (record === undefined) {
          loadPage(row.group, Math.floor(at / PAGE));
          record = recordAt(row.group, at, state.previous);
          if (record === undefined) continue;
        }
        const tile = tileFor(record, first + at);
        tile.style.top = (row.top + 4) + 'px';
        tile.style.left = (8 + c * TILE_W) + 'px';
        if (first + at === state.focus) focused = tile;
        drawn.push(tile);
      }
    }
  }
  // Tab reaches the grid at the tile that had the keyboard, or the first drawn.
  const tiles = drawn.filter((d) => d.classList.contains('tile'));
  if (!focused && tiles.length) tiles[0].tabIndex = 0;
  space.replaceChildren(...drawn);
  drawStickyHeader();
  // The tile that has the keyboard keeps it when the tiles are drawn anew.
  const lost = document.activeElement === document.body || grid.contains(document.activeElement);
  if (focused && state.keysInGrid && lost && document.activeElement !== focused) focused.focus({ preventScroll: true });
}

// The header of the group at the top of the grid stays in view while its
// tiles scroll under it.
function drawStickyHeader() {
  const sticky = $('group-sticky');
  const top = $('grid').scrollTop;
  if (!state.rows.length || top === 0) { sticky.hidden = true; return; }
  const row = state.rows[rowAt(top)];
  const group = row.header || row.group;
  sticky.hidden = false;
  $('group-sticky-text').textContent = groupTitle(group);
}

// --- keyboard: the tiles as one list, in rows of the grid's columns ----------

// A position counts every tile before it, group after group.
function placeOf(position) {
  let g = state.groupStarts.length - 1;
  while (g > 0 && state.groupStarts[g] > position) --g;
  return { g, at: position - state.groupStarts[g] };
}

function rowTop(position) {
  const { g, at } = placeOf(position);
  const header = state.rows.findIndex((r) => r.header === state.groups[g]);
  return state.rows[header + 1 + Math.floor(at / state.columns)].top;
}

// The position one row up or down: the same column, in the next group's
// first row or the previous group's last when the group ends.
function verticalStep(position, down) {
  const { g, at } = placeOf(position);
  const columns = state.columns, count = state.groups[g].count;
  const column = at % columns;
  if (down) {
    if (at + columns < count) return position + columns;
    if (Math.floor(at / columns) < Math.floor((count - 1) / columns)) return state.groupStarts[g] + count - 1;
    if (g + 1 >= state.groups.length) return position;
    return state.groupStarts[g + 1] + Math.min(column, state.groups[g + 1].count - 1);
  }
  if (at >= columns) return position - columns;
  if (g === 0) return position;
  const previous = state.groups[g - 1].count;
  const lastRow = Math.floor((previous - 1) / columns) * columns;
  return state.groupStarts[g - 1] + Math.min(lastRow + column, previous - 1);
}

function moveFocus(position) {
  if (!state.total) return;
  state.focus = Math.max(0, Math.min(state.total - 1, position));
  // Scrolled so that the tile shows below the group's sticky header.
  const grid = $('grid');
  const top = rowTop(state.focus);
  if (top < grid.scrollTop + HEADER_H) grid.scrollTop = Math.max(0, top - HEADER_H);
  else if (top + TILE_H > grid.scrollTop + grid.clientHeight) grid.scrollTop = top + TILE_H - grid.clientHeight;
  drawVisible();
  const tile = focusedTile();
  if (tile) tile.focus({ preventScroll: true });
}

function focusedTile() { return $('grid-space').querySelector(`.tile[data-position="${state.focus}"]`); }

function toggleSelected(id) {
  if (state.selected.has(id)) state.selected.delete(id); else state.selected.add(id);
  drawVisible();
}

function onGridKey(event) {
  // The tile that had the keyboard may have scrolled out of the drawn rows,
  // leaving the keys to the page's body.
  const fromGrid = event.target.classList.contains('tile') || (event.target === document.body && state.keysInGrid);
  if (!fromGrid || state.focus === null && !state.total) return;
  if (event.ctrlKey || event.altKey || event.metaKey) return;
  const rowsOnScreen = Math.max(1, Math.floor($('grid').clientHeight / TILE_H));
  let next = null;
  const at = state.focus === null ? 0 : state.focus;
  switch (event.key) {
    case 'ArrowRight': next = state.focus === null ? 0 : at + 1; break;
    case 'ArrowLeft': next = at - 1; break;
    case 'ArrowDown': next = state.focus === null ? 0 : verticalStep(at, true); break;
    case 'ArrowUp': next = verticalStep(at, false); break;
    case 'PageDown': next = at; for (let i = 0; i < rowsOnScreen; ++i) next = verticalStep(next, true); break;
    case 'PageUp': next = at; for (let i = 0; i < rowsOnScreen; ++i) next = verticalStep(next, false); break;
    case 'Home': next = 0; break;
    case 'End': next = state.total - 1; break;
    case 'Enter': case ' ': {
      const tile = focusedTile();
      if (!tile) { moveFocus(at); return; }
      event.preventDefault();
      const id = idOf(tile.record);
      if (event.key === ' ') toggleSelected(id);
      else { state.selected = new Set([id]); openRecord(id); }
      return;
    }
    default: return;
  }
  event.preventDefault();
  moveFocus(next);
}

// --- hover and selection -----------------------------------------------------

function describe(record) {
  return `${record.name}\nRGB ${record.rgb.join(' ')}  ${hex(record.rgb)}\n` +
         `ink amounts (outputs 1–8) ${record.output.join(' ')} · colour model ${record.model}\n` +
         `type ${record.type} · sequence ${record.sequence}\n` +
         SETTINGS.map((k) => `${k} ${record[k]}`).join(' · ') + (record.edited ? '\n(unsaved edit)' : '');
}

function wireGrid() {
  const grid = $('grid'), tooltip = $('tooltip');
  grid.addEventListener('scroll', drawVisible, { passive: true });
  window.addEventListener('resize', layoutRows);
  grid.addEventListener('mousemove', (event) => {
    const tile = event.target.closest('.tile');
    tooltip.hidden = !tile;
    if (!tile) return;
    tooltip.textContent = describe(tile.record);
    tooltip.style.left = Math.min(event.clientX + 14, window.innerWidth - 320) + 'px';
    tooltip.style.top = (event.clientY + 14) + 'px';
  });
  grid.addEventListener('mouseleave', () => { tooltip.hidden = true; });
  grid.addEventListener('click', (event) => {
    const tile = event.target.closest('.tile');
    if (!tile) return;
    state.focus = Number(tile.dataset.position);
    const id = idOf(tile.record);
    if (event.ctrlKey || event.metaKey) { toggleSelected(id); return; }
    state.selected = new Set([id]);
    $('tooltip').hidden = true;
    openRecord(id);
  });
  document.addEventListener('keydown', onGridKey);
  // Whether the keyboard is in the grid: a tile that is drawn anew takes it
  // back, unless it went elsewhere meanwhile.
  document.addEventListener('focusin', (event) => {
    state.keysInGrid = grid.contains(event.target);
    if (event.target.classList.contains('tile')) state.focus = Number(event.target.dataset.position);
  });
  document.addEventListener('mousedown', (event) => { if (!grid.contains(event.target)) state.keysInGrid = false; });
}

// --- the record editor -------------------------------------------------------

const FIELDS = [
  { key: 'name', label: 'Name', kind: 'text' },
  { key: 'rgb', label: 'RGB (what the driver\'s lookup matches)', kind: 'numbers', count: 3, max: 255 },
  { key: 'output', label: 'Ink amounts (outputs 1–8; the lookup answers outputs 1–3)', kind: 'numbers', count: 8, max: 255 },
  { key: 'type', label: 'Type', kind: 'number', max: 255 },
  ...SETTINGS.map((k) => ({ key: k, label: k[0].toUpperCase() + k.slice(1), kind: 'number', max: 255 })),
  { key: 'model', label: 'Colour model', kind: 'number', max: 255 },
];

// Windows-1252 holds Latin-1 and these: a name with any other character
// cannot be kept.
const CP1252_EXTRA = new Set('€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ');

function nameProblem(name) {
  for (const ch of name) {
    const code = ch.codePointAt(0);
    if (code === 0) return 'a name cannot hold a zero byte';
    if (!((code < 0x80) || (code >= 0xA0 && code <= 0xFF) || CP1252_EXTRA.has(ch))) return `Windows-1252 has no "${ch}"`;
  }
  if ([...name].length > 104) return 'at most 104 characters fit';
  return '';
}

// What a CSV line cannot carry of a name that the palette keeps, by the
// rules that the tool's CSV export warns of: the name is kept, but would
// not come back as it is through a CSV file.
function csvNameProblem(name) {
  const longest = state.summary.csv_longest_name;
  if (name === '') return 'a CSV file loses a record without a name';
  if (name.includes(',')) return 'a comma splits the name in a CSV file, shifting the values after it';
  if (name.includes('\n')) return 'a line break splits the line in a CSV file, which then loses the record';
  if (name.startsWith('"') || name.endsWith('"')) return 'a CSV file drops a double quote at the start or end';
  if (longest && [...name].length > longest) return `a CSV file keeps only the first ${longest} characters`;
  return '';
}

function numberProblem(text, max) {
  return /^\d{1,10}$/.test(text) && Number(text) <= max ? '' : `a whole number from 0 to ${max}`;
}

function buildForm(record) {
  const form = $('detail-form');
  form.replaceChildren();
  for (const field of FIELDS) {
    const label = element('label', { textContent: field.label });
    const holder = element('div');
    const values = field.kind === 'numbers' ? record[field.key] : [record[field.key]];
    if (field.kind === 'numbers') holder.className = field.count === 8 ? 'numbers8' : 'numbers3';
    values.forEach((value, i) => {
      const input = element('input', { name: field.kind === 'numbers' ? `${field.key}.${i}` : field.key, value: String(value) });
      input.inputMode = field.kind === 'text' ? 'text' : 'numeric';
      input.committed = input.value;
      input.addEventListener('input', () => checkField(field));
      input.addEventListener('change', () => commitField(field));
      holder.append(input);
    });
    label.append(holder, element('div', { className: 'field-error', id: 'error-' + field.key }));
    if (field.kind === 'text') label.append(element('div', { className: 'field-warning', id: 'warning-' + field.key }));
    form.append(label);
  }
}

function inputsOf(field) {
  return [...$('detail-form').querySelectorAll('input')].filter((i) => i.name === field.key || i.name.startsWith(field.key + '.'));
}

function checkField(field) {
  let problem = '';
  for (const input of inputsOf(field)) {
    const p = field.kind === 'text' ? nameProblem(input.value) : numberProblem(input.value, field.max);
    input.classList.toggle('invalid', !!p);
    problem = problem || p;
  }
  $('error-' + field.key).textContent = problem;
  if (field.kind === 'text') {
    const warning = problem ? '' : csvNameProblem(inputsOf(field)[0].value);
    $('warning-' + field.key).textContent = warning ? `Kept in the palette, but ${warning}.` : '';
    inputsOf(field)[0].classList.toggle('warned', !!warning);
  }
  return !problem;
}

async function commitField(field) {
  if (state.open === null || !checkField(field)) return;
  const inputs = inputsOf(field);
  // A field typed back to what the record holds is no edit.
  if (inputs.every((i) => i.value === i.committed)) return;
  const value = field.kind === 'text' ? inputs[0].value : field.kind === 'numbers' ? inputs.map((i) => Number(i.value)) : Number(inputs[0].value);
  // The revision the field's value was drawn from: a field typed in while
  // another tab changed it is refused, not written over the other edit.
  const drawn = inputs.some((i) => i.drawnAt === null) ? null : Math.min(...inputs.map((i) => i.drawnAt));
  try {
    const record = await write('PATCH', `/api/records/${state.open}`, { [field.key]: value }, drawn);
    showRecord(record);
    await sync();
  } catch (error) {
    if (!(await refusedAsStale(error))) $('error-' + field.key).textContent = error.message;
  }
}

// A write refused because what it addresses changed after the view was
// drawn: said, and what changed drawn again. False for other refusals.
async function refusedAsStale(error) {
  if (!(error instanceof ApiError) || !error.body || error.body.reason !== 'stale') return false;
  showMessage(`${sentence(error.message)} The page shows it as it is now.`, true);
  const current = error.body.record;
  await sync();
  if (current && idOf(current) === state.open) showRecord(current, true);
  else if (current === null && state.open !== null) await refreshOpen(true);
  return true;
}

// The record in the panel. With `anew` every field is drawn again, the one
// being typed in too; else what is being typed is left alone.
function showRecord(record, anew) {
  $('detail').hidden = false;
  $('detail-edited').hidden = !record.edited;
  const form = $('detail-form');
  const drawn = record.revision ?? state.revision;
  $('detail-index').textContent = record.index;
  state.openIndex = record.index;
  if (anew || form.dataset.id !== String(idOf(record))) {
    form.dataset.id = idOf(record);
    buildForm(record);
    for (const input of form.querySelectorAll('input')) input.drawnAt = drawn;
    for (const field of FIELDS) if (field.kind === 'text') checkField(field);
    layoutRows();
    return;
  }
  for (const field of FIELDS) {
    const values = field.kind === 'numbers' ? record[field.key] : [record[field.key]];
    inputsOf(field).forEach((input, i) => {
      const value = String(values[i]);
      // A field being typed in keeps its revision only while the record
      // still holds what it started from.
      if (input !== document.activeElement) input.value = value;
      if (input !== document.activeElement || value === input.committed) input.drawnAt = drawn;
      input.committed = value;
    });
    if (field.kind === 'text') checkField(field);
  }
}

async function openRecord(id) {
  try {
    state.open = id;
    showRecord(await api('GET', `/api/records/${id}`));
    layoutRows();
  } catch (error) { failed(error); }
}

// The open record drawn again from the server, or the panel closed when it
// is gone.
// With `anew`, every field is drawn again, the one being typed in too (after
// a reload, what was typed belongs to edits that are gone).
async function refreshOpen(anew) {
  if (state.open === null) return;
  let record;
  try {
    record = await api('GET', `/api/records/${state.open}`);
  } catch (error) {
    if (!(error instanceof ApiError) || error.status !== 404) throw error;
    // Read again from the file, a record changed there is another record:
    // the panel shows the one now at its place.
    const there = anew ? (await api('GET', `/api/records?offset=${state.openIndex}&limit=1`)).records[0] : null;
    if (there) { state.open = idOf(there); showRecord(there, true); return; }
    closeRecord();
    showMessage('The record that was open is gone: ' + (state.edits.length ? state.edits[state.edits.length - 1].text : 'deleted') + '.', true);
    return;
  }
  showRecord(record, anew);
}

function closeRecord() {
  const id = state.open;
  state.open = null;
  $('detail').hidden = true;
  delete $('detail-form').dataset.id;
  layoutRows();
  // The keyboard goes back to the record's tile.
  const tile = [...$('grid-space').querySelectorAll('.tile')].find((t) => idOf(t.record) === id);
  if (tile) { state.focus = Number(tile.dataset.position); tile.focus(); }
}

async function undo() {
  try {
    const answer = await write('POST', '/api/undo');
    await sync();
    await refreshOpen();
    // The server says what was undone, or why nothing was.
    showMessage(sentence(answer.text || (answer.undone ? 'Undone' : 'This tab has no edit to undo')));
  } catch (error) {
    if (!(await refusedAsStale(error))) failed(error);
  }
}

// A write of the editor's buttons, then the view brought up to date.
async function editorWrite(method, path, body) {
  try {
    const answer = await write(method, path, body);
    await sync();
    return answer;
  } catch (error) {
    if (!(await refusedAsStale(error))) failed(error);
    return null;
  }
}

function wireEditor() {
  $('close').addEventListener('click', closeRecord);
  $('duplicate').addEventListener('click', async () => {
    const copy = await editorWrite('POST', `/api/records/${state.open}/duplicate`);
    if (copy) openRecord(idOf(copy));
  });
  $('delete').addEventListener('click', async () => {
    const id = state.open;
    if (await editorWrite('DELETE', `/api/records/${id}`)) {
      state.selected.delete(id);
      if (state.open === id) closeRecord();
    }
  });
  $('add').addEventListener('click', async () => {
    const record = await editorWrite('POST', '/api/records', { name: 'New colour', ...(chosenSettings() || {}) });
    if (record) openRecord(idOf(record));
  });
  $('undo').addEventListener('click', undo);
}

// Ctrl+Z outside a field is the page's undo. In a field it is the field's
// own, back to what the record holds and no further: the browser's history
// of the field reaches past the last edit sent, which must not come back as
// an edit of its own.
function onUndoKey(event) {
  if (!(event.ctrlKey || event.metaKey) || event.shiftKey || event.altKey || event.key.toLowerCase() !== 'z') return;
  const target = event.target;
  const inField = target instanceof HTMLInputElement || target instanceof HTMLTextAreaElement ||
                  target instanceof HTMLSelectElement || target.isContentEditable;
  if (!inField) {
    event.preventDefault();
    if (!$('undo').disabled) undo();
    return;
  }
  if (target.committed !== undefined && target.value === target.committed) event.preventDefault();
}

// --- keeping up: other tabs, the file on disk, the journal, the stop ----------

const POLL_MS = 700;
let syncing = Promise.resolve();

// Everything drawn again from the server: the summary, the grid, the open record.
async function redraw(anew) {
  await refreshSummary();
  await reloadGrid();
  await refreshOpen(anew);
}

// The changes since the view's revision: what they touched is drawn again
// and what other tabs did is said. One sync at a time, in order.
function sync() {
  syncing = syncing.catch(() => {}).then(syncOnce);
  return syncing;
}

async function syncOnce() {
  const answer = await api('GET', '/api/changes?since=' + state.revision);
  const fresh = answer.reset ? [] : answer.changes.filter((c) => c.revision > state.revision);
  noteEdits(fresh);
  if (answer.reset || fresh.length) {
    const others = fresh.filter((c) => !c.by_this_session);
    announce(answer.reset ? ['many changes: the page is drawn again'] : others.map((c) => c.text));
    const reloaded = fresh.some((c) => c.kind === 'reload' || c.kind === 'restore');
    await redraw(reloaded);
    const open = others.find((c) => c.id === state.open && state.open !== null);
    if (open) showMessage(`Changed in another tab: ${open.text}. The record is shown as it is now.`);
  }
  state.revision = answer.revision;
  showDiskChanged(answer.changed_on_disk, answer.unsaved_edits);
  showJournal(answer.journal);
}

// The edits since the last save, in words, for a reload's confirmation and
// for what the journal keeps when the server stops.
function noteEdits(changes) {
  for (const change of changes) {
    if (change.kind === 'save' || change.kind === 'reload') state.edits = [];
    else state.edits.push(change);
    if (change.kind === 'save') state.lastSave = new Date();
  }
}

// A poll that fails for another reason than the stop is tried again.
async function poll() {
  try { await sync(); } catch (error) { /* said by the next poll or the next action */ }
  if (!state.stopped) setTimeout(poll, POLL_MS);
}

function serverStopped() {
  if (state.stopped) return;
  state.stopped = true;
  document.body.classList.add('stopped');
  for (const control of document.querySelectorAll('button, input, select')) control.disabled = true;
  const s = state.summary;
  const file = s ? s.file : 'the palette';
  const unsaved = s ? s.unsaved_edits : 0;
  const saved = state.lastSave ? `${file} was last saved ${when(state.lastSave.toISOString())}.`
                               : `Nothing was saved to ${file} while this page was open.`;
  const kept = unsaved === 0 ? 'No edit was left unsaved.' :
    `The ${plural(unsaved, 'unsaved edit')} stay${unsaved === 1 ? 's' : ''} in the journal beside ${file}` +
    (state.edits.length ? ` (${editList()})` : '') +
    `: start “tintpal serve ${file}” again and the page offers to restore ${unsaved === 1 ? 'it' : 'them'}.`;
  showNotice('stopped', `The server has stopped: this page can no longer read or change the palette. ${saved} ${kept}`);
  showMessage('');
  $('disk-changed').hidden = $('journal-offer').hidden = true;
}

// The file changed on disk by another program: three ways on.
function showDiskChanged(changed, unsaved) {
  if (!changed) { $('disk-changed').hidden = true; return; }
  const file = state.summary.file;
  if (!$('disk-changed').hidden && $('disk-changed').dataset.unsaved === String(unsaved)) return;
  $('disk-changed').dataset.unsaved = unsaved;
  showNotice('disk-changed', `${file} was changed on disk by another program` +
             (unsaved ? `, while this page has ${plural(unsaved, 'unsaved edit')}.` : '.'));
}

function confirmReload() {
  const unsaved = state.summary.unsaved_edits;
  if (!unsaved) { reload(); return; }
  showMessage(`Reloading ${state.summary.file} drops the ${plural(unsaved, 'unsaved edit')}` +
              (state.edits.length ? `: ${editList()}.` : '.'), true,
              [['Reload and drop them', reload], ['Keep them', () => {}]]);
}

function confirmOverwrite() {
  showMessage(`Overwrite ${state.summary.file} with the records on this page? What the other program wrote ` +
              'into it is lost.', true, [['Overwrite', () => save(false, true)], ['Cancel', () => {}]]);
}

function offerCopy() {
  const file = state.summary.file;
  const dot = file.lastIndexOf('.');
  $('disk-copy-name').value = dot > 0 ? `${file.slice(0, dot)} (edited)${file.slice(dot)}` : `${file} (edited)`;
  $('disk-copy-form').hidden = false;
  $('disk-copy-name').focus();
}

async function saveCopy() {
  try {
    const answer = await api('POST', '/api/save-copy', { name: $('disk-copy-name').value.trim() });
    $('disk-copy-form').hidden = true;
    showMessage(`The records were saved as ${answer.path}; ${state.summary.file} stays as the other program left it.`);
    await sync();
  } catch (error) { failed(error); }
}

// A journal left by a session that stopped: restored as unsaved edits when
// it fits the file, else saved as a copy; or discarded.
function showJournal(journal) {
  if (!journal) { $('journal-offer').hidden = true; return; }
  const one = journal.edits === 1;
  const kept = `${plural(journal.edits, 'edit')} of a session that stopped ${one ? 'was' : 'were'} kept in the ` +
               `journal (written ${when(journal.written)})`;
  const them = one ? 'it' : 'them';
  const text = journal.matches_file
    ? `${kept}. Restore ${them} as unsaved edits, or discard ${them}? Edits wait until then.`
    : `${kept}, but ${state.summary.file} has changed since, so ${one ? 'it cannot' : 'they cannot'} be applied ` +
      `to it. Save ${them} as a copy beside it, or discard ${them}?`;
  showNotice('journal-offer', text);
  $('journal-restore').hidden = !journal.matches_file;
  $('journal-copy').hidden = journal.matches_file;
}

async function journalAction(action) {
  try {
    const answer = await write('POST', '/api/journal/' + action);
    $('journal-offer').hidden = true;
    await sync();
    if (action === 'restore') showMessage(`Restored: ${answer.text || 'the journal\'s edits are unsaved edits again'}. Save writes them to ${state.summary.file}.`);
    if (action === 'copy') showMessage(`The journal's records were saved as ${answer.path}.`);
    if (action === 'discard') showMessage('The journal\'s edits were discarded.');
  } catch (error) { failed(error); }
}

// --- save, reload, download ---------------------------------------------------

async function save(acceptLosses, overwrite) {
  try {
    const answer = await write('POST', '/api/save', { accept_losses: acceptLosses, overwrite: !!overwrite });
    state.edits = [];
    state.lastSave = new Date();
    $('disk-changed').hidden = true;
    // Every mark of an unsaved edit goes, the open record's too.
    await sync();
    showMessage('Saved.' + (answer.note ? ' ' + answer.note : ''), false);
  } catch (error) {
    const reason = error.body && error.body.reason;
    if (reason === 'losses') showMessage(error.message, false, [['Save anyway', () => save(true, overwrite)], ['Keep editing', () => {}]]);
    else if (reason === 'changed') { showMessage(error.message, true); showDiskChanged(true, state.summary.unsaved_edits); }
    else if (!(await refusedAsStale(error))) failed(error);
  }
}

async function reload() {
  try {
    await write('POST', '/api/reload');
    state.edits = [];
    $('disk-changed').hidden = true;
    await sync();
    await refreshOpen(true);
    showMessage(`Reloaded ${state.summary.file} from disk.`);
  } catch (error) { failed(error); }
}

// The file's name from Content-Disposition: the UTF-8 one when given.
function downloadName(disposition, fallback) {
  const utf8 = disposition.match(/filename\*=UTF-8''([^;]+)/i);
  if (utf8) { try { return decodeURIComponent(utf8[1]); } catch (error) { /* the plain name follows */ } }
  return (disposition.match(/filename="([^"]+)"/) || [])[1] || fallback;
}

// What the page shows is what is downloaded: the combination, the type, the
// search, and the selection when asked for.
async function download() {
  const format = $('download-format').value;
  const body = { format, settings: chosenSettings(), type: state.type === '' ? null : Number(state.type),
                 q: state.search, records: $('download-selection').checked ? [...state.selected] : null };
  if (body.records && !body.records.length) { showMessage('No record is selected: Ctrl+click or Space selects swatches.', true); return; }
  try {
    const response = await api('POST', '/api/download', body);
    const blob = await response.blob();
    const link = element('a', { href: URL.createObjectURL(blob),
                                download: downloadName(response.headers.get('Content-Disposition') || '', 'palette.' + format) });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  } catch (error) {
    if (error.body && error.body.reason === 'one_combination') {
      // Read letter by letter: "an ICC", "a PDF".
      const article = /^[AEFHILMNORSX]/.test(formatName(format)) ? 'An' : 'A';
      showMessage(`${article} ${formatName(format)} file holds the records of one settings combination, and the records chosen ` +
                  'have several. Choose one under “Settings combinations” on the left, then download again.', true);
    } else failed(error);
  }
}

// --- asking a colour ------------------------------------------------------------

function chip(rgb) {
  const span = element('span', { className: 'chip' });
  span.style.backgroundColor = hex(rgb);
  return span;
}

// The driver's answer as `tintpal lookup` prints it: the colour asked, the
// three numbers, and the answer packed as the driver returns it. The numbers
// are ink amounts (outputs 1–3 of the record), not a colour: the chip shows
// the record's colour, never the ink amounts painted as RGB.
async function lookupAnswer(answer) {
  const lookup = element('div', { id: 'lookup-answer' });
  const found = answer.lookup;
  if (!found.found) {
    lookup.append(element('strong', { textContent: 'The driver answers ' }),
                  element('code', { textContent: `${hex(answer.rgb)}  not in palette` }),
                  element('p', { textContent: `The driver's lookup has no record of RGB ${answer.rgb.join(' ')}` +
                                              (found.device ? ' for these device settings.' : '.') }));
    return lookup;
  }
  const record = await api('GET', `/api/records/${found.id}`);
  lookup.append(element('strong', { textContent: 'The driver answers ' }),
                element('code', { textContent: `${hex(answer.rgb)}  ${found.answer.join(' ')}  ${hex(found.answer)}` }));
  const swatch = chip(record.rgb);
  swatch.title = `the record's colour, RGB ${record.rgb.join(' ')}`;
  const explained = element('p', {}, swatch,
    `Ink amounts ${found.answer.join(' ')}: outputs 1–3 of record ${found.record} “${found.name}” ` +
    `(colour model ${record.model}; outputs 4–8 are ${record.output.slice(3).join(' ')}), packed by the driver as ${hex(found.answer)}.`);
  if (found.edited) explained.append(' ', element('span', { className: 'mark', textContent: 'unsaved edit' }));
  lookup.append(explained);
  return lookup;
}

async function ask() {
  const body = { colour: $('ask-text').value.trim(), count: 5, settings: chosenSettings() };
  if ($('ask-device').checked) body.device = Object.fromEntries(['substrate', 'resolution', 'ink', 'paper'].map((k) => [k, Number($('dev-' + k).value)]));
  const out = $('ask-answer');
  try {
    const answer = await api('POST', '/api/ask', body);
    const shown = [await lookupAnswer(answer)];
    if (answer.unsaved_edits > 0) shown[0].append(element('p', { className: 'hint', textContent: 'Asked of the records with their unsaved edits.' }));
    if (answer.matches) {
      const table = element('table', { id: 'matches' });
      table.createCaption().textContent = 'Nearest records by CIEDE2000';
      for (const m of answer.matches) {
        const row = table.insertRow();
        row.className = 'match';
        row.insertCell().append(chip(m.rgb));
        row.insertCell().textContent = 'ΔE00 ' + m.delta_e.toFixed(2);
        row.insertCell().textContent = `#${m.index}`;
        const name = row.insertCell();
        name.textContent = m.name;
        if (m.edited) name.append(' ', element('span', { className: 'mark', textContent: 'unsaved' }));
        row.addEventListener('click', () => openRecord(m.id));
      }
      shown.push(table);
    }
    out.replaceChildren(...shown);
  } catch (error) {
    out.replaceChildren(element('p', { className: 'field-error', textContent: error.message }));
  }
}

function wireAsk() {
  $('ask-picker').addEventListener('input', () => { $('ask-text').value = $('ask-picker').value.toUpperCase(); ask(); });
  $('ask-go').addEventListener('click', ask);
  $('ask-text').addEventListener('keydown', (event) => { if (event.key === 'Enter') ask(); });
  $('ask-device').addEventListener('change', () => { $('ask-device-fields').hidden = !$('ask-device').checked; });
}

// --- start ------------------------------------------------------------------

function wireFile() {
  $('save').addEventListener('click', () => save(false));
  $('download').addEventListener('click', download);
  $('disk-reload').addEventListener('click', confirmReload);
  $('disk-copy').addEventListener('click', offerCopy);
  $('disk-overwrite').addEventListener('click', confirmOverwrite);
  $('disk-copy-go').addEventListener('click', saveCopy);
  $('disk-copy-name').addEventListener('keydown', (event) => { if (event.key === 'Enter') saveCopy(); });
  $('disk-copy-cancel').addEventListener('click', () => { $('disk-copy-form').hidden = true; });
  for (const action of ['restore', 'copy', 'discard']) $('journal-' + action).addEventListener('click', () => journalAction(action));
}

// The edits of this server's life since the last save, in words, when the
// server still has them all.
async function learnEdits() {
  const answer = await api('GET', '/api/changes?since=0');
  if (!answer.reset) noteEdits(answer.changes.filter((c) => c.revision <= state.revision));
}

async function start() {
  wireGrid();
  wireEditor();
  wireAsk();
  wireFile();
  document.addEventListener('keydown', onUndoKey);
  document.addEventListener('keydown', (event) => {
    if (event.key === 'Escape' && state.open !== null && !event.defaultPrevented) { event.preventDefault(); closeRecord(); }
  });
  let searchTimer = null;
  $('search').addEventListener('input', () => {
    clearTimeout(searchTimer);
    searchTimer = setTimeout(() => { state.search = $('search').value; reloadGrid().catch(failed); }, 150);
  });
  $('type-filter').addEventListener('change', () => { state.type = $('type-filter').value; reloadGrid().catch(failed); });
  try {
    if (!token) { noToken(); return; }
    await refreshSummary();
    state.revision = state.summary.revision;
    await reloadGrid();
    await learnEdits();
    showDiskChanged(state.summary.changed_on_disk, state.summary.unsaved_edits);
    showJournal(state.summary.journal);
    document.body.dataset.ready = 'true';
    poll();
  } catch (error) { failed(error); }
}

start();
