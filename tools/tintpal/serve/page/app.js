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
};

// --- requests --------------------------------------------------------------

const token = document.querySelector('meta[name="tintpal-token"]').content;

class ApiError extends Error {
  constructor(status, body) { super(body.error || ('HTTP ' + status)); this.status = status; this.body = body; }
}

async function api(method, path, body) {
  const options = { method, headers: {}, credentials: 'same-origin' };
  if (method !== 'GET') {
    options.headers['Content-Type'] = 'application/json';
    options.headers['X-Tintpal-Token'] = token;
    options.body = JSON.stringify(body || {});
  }
  // Requests under way, which the page test waits for.
  ++state.busy;
  let response;
  try { response = await fetch(path, options); } finally { --state.busy; }
  const type = response.headers.get('Content-Type') || '';
  if (!response.ok) throw new ApiError(response.status, type.startsWith('application/json') ? await response.json() : {});
  return type.startsWith('application/json') ? response.json() : response;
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

function failed(error) { showMessage(error.message, true); }

// --- summary: facts, combinations, types, problems --------------------------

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
      state.problemRecords.add(p.record);
      item.addEventListener('click', () => openRecord(p.record));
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

  const list = $('combinations');
  list.replaceChildren();
  const entries = [{ label: 'all combinations', key: null, count: filtering() ? total : s.count },
    ...s.combinations.map((c) => ({ label: settingsLabel(c), key: settingsLabel(c),
                                    count: filtering() ? (found.get(settingsLabel(c)) || 0) : c.count }))];
  for (const entry of entries) {
    const item = element('li', {}, element('span', { textContent: entry.label }),
                         element('span', { textContent: entry.count.toLocaleString() }));
    item.classList.toggle('chosen', entry.key === state.combination);
    item.classList.toggle('empty', entry.count === 0);
    item.dataset.key = entry.key || '';
    item.addEventListener('click', () => { state.combination = entry.key; renderCounts(); reloadGrid().catch(failed); });
    list.append(item);
  }

  const typeSelect = $('type-filter');
  const chosen = typeSelect.value;
  typeSelect.replaceChildren(new Option('any', ''));
  for (const t of s.types) {
    const count = state.typeCounts && state.typeCounts.has(t.type) ? state.typeCounts.get(t.type) : t.count;
    typeSelect.append(new Option(`${t.type} (${count.toLocaleString()})`, String(t.type)));
  }
  typeSelect.value = chosen;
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
  tile.setAttribute('aria-selected', String(state.selected.has(record.index)));
  tile.dataset.index = record.index;
  tile.dataset.position = position;
  tile.classList.toggle('selected', state.selected.has(record.index));
  tile.classList.toggle('open', state.open === record.index);
  tile.classList.toggle('edited', record.edited);
  tile.classList.toggle('problem', state.problemRecords.has(record.index));
  const colour = element('div', { className: 'colour' });
  colour.style.backgroundColor = hex(record.rgb);
  tile.append(colour, element('div', { className: 'name', textContent: record.name || '(no name)' }));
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
  if (focused && state.keysInGrid && document.activeElement !== focused) focused.focus({ preventScroll: true });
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

function toggleSelected(index) {
  if (state.selected.has(index)) state.selected.delete(index); else state.selected.add(index);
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
      if (event.key === ' ') toggleSelected(tile.record.index);
      else { state.selected = new Set([tile.record.index]); openRecord(tile.record.index); }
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
    const index = Number(tile.dataset.index);
    if (event.ctrlKey || event.metaKey) { toggleSelected(index); return; }
    state.selected = new Set([index]);
    $('tooltip').hidden = true;
    openRecord(index);
  });
  document.addEventListener('keydown', onGridKey);
  // Whether the keyboard is in the grid: a tile that is drawn anew takes it
  // back, unless it went elsewhere meanwhile.
  grid.addEventListener('focusin', (event) => {
    // The tile that had the keyboard may have scrolled out of the drawn rows,
  // leaving the keys to the page's body.
  const fromGrid = event.target.classList.contains('tile') || (event.target === document.body && state.keysInGrid);
  if (!fromGrid || state.focus === null && !state.total) return;
    state.keysInGrid = true;
    state.focus = Number(event.target.dataset.position);
  });
  grid.addEventListener('focusout', (event) => {
    if (event.relatedTarget && !grid.contains(event.relatedTarget)) state.keysInGrid = false;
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
  try {
    const record = await api('PATCH', `/api/records/${state.open}`, { [field.key]: value });
    showRecord(record);
    await afterEdit();
  } catch (error) {
    $('error-' + field.key).textContent = error.message;
  }
}

function showRecord(record) {
  $('detail').hidden = false;
  $('detail-edited').hidden = !record.edited;
  const form = $('detail-form');
  if (form.dataset.index !== String(record.index)) {
    $('detail-index').textContent = record.index;
    form.dataset.index = record.index;
    buildForm(record);
    for (const field of FIELDS) if (field.kind === 'text') checkField(field);
    layoutRows();
    return;
  }
  // The same record: its values refreshed in place, what is being typed left alone.
  for (const field of FIELDS) {
    const values = field.kind === 'numbers' ? record[field.key] : [record[field.key]];
    inputsOf(field).forEach((input, i) => {
      input.committed = String(values[i]);
      if (input !== document.activeElement) input.value = input.committed;
    });
    if (field.kind === 'text') checkField(field);
  }
}

async function openRecord(index) {
  try {
    state.open = index;
    showRecord(await api('GET', `/api/records/${index}`));
    layoutRows();
  } catch (error) { failed(error); }
}

// The open record drawn again from the server, or the panel closed when it
// is gone.
// With `anew`, every field is drawn again, the one being typed in too (after
// a reload, what was typed belongs to edits that are gone).
async function refreshOpen(anew) {
  if (state.open === null) return;
  if (state.open >= state.summary.count) { closeRecord(); return; }
  const record = await api('GET', `/api/records/${state.open}`);
  if (anew) delete $('detail-form').dataset.index;
  showRecord(record);
}

function closeRecord() {
  const index = state.open;
  state.open = null;
  $('detail').hidden = true;
  delete $('detail-form').dataset.index;
  layoutRows();
  // The keyboard goes back to the record's tile.
  const tile = [...$('grid-space').querySelectorAll('.tile')].find((t) => t.record.index === index);
  if (tile) { state.focus = Number(tile.dataset.position); tile.focus(); }
}

async function afterEdit() {
  await refreshSummary();
  await reloadGrid();
}

async function undo() {
  try {
    const answer = await api('POST', '/api/undo');
    await afterEdit();
    await refreshOpen();
    showMessage(answer.undone ? 'Undone: the last edit.' : 'Nothing to undo.');
  } catch (error) { failed(error); }
}

function wireEditor() {
  $('close').addEventListener('click', closeRecord);
  $('duplicate').addEventListener('click', async () => {
    try { const copy = await api('POST', `/api/records/${state.open}/duplicate`); await afterEdit(); openRecord(copy.index); } catch (error) { failed(error); }
  });
  $('delete').addEventListener('click', async () => {
    try {
      await api('DELETE', `/api/records/${state.open}`);
      state.open = null; state.selected.clear(); $('detail').hidden = true;
      delete $('detail-form').dataset.index;
      await afterEdit();
    } catch (error) { failed(error); }
  });
  $('add').addEventListener('click', async () => {
    const fields = { name: 'New colour', ...(chosenSettings() || {}) };
    try { const record = await api('POST', '/api/records', fields); await afterEdit(); openRecord(record.index); } catch (error) { failed(error); }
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

// --- save, reload, download ---------------------------------------------------

async function save(acceptLosses) {
  try {
    const answer = await api('POST', '/api/save', { accept_losses: acceptLosses });
    state.summary = answer.summary;
    renderSummary();
    await reloadGrid();
    await refreshOpen();
    showMessage('Saved.' + (answer.note ? ' ' + answer.note : ''), false);
  } catch (error) {
    const reason = error.body && error.body.reason;
    if (reason === 'losses') showMessage(error.message, false, [['Save anyway', () => save(true)], ['Keep editing', () => {}]]);
    else if (reason === 'changed') showMessage(error.message, true, [['Reload from disk', reload], ['Keep editing', () => {}]]);
    else failed(error);
  }
}

async function reload() {
  try {
    state.summary = await api('POST', '/api/reload');
    renderSummary();
    await reloadGrid();
    await refreshOpen(true);
    showMessage('Reloaded from disk.');
  } catch (error) { failed(error); }
}

// The file's name from Content-Disposition: the UTF-8 one when given.
function downloadName(disposition, fallback) {
  const utf8 = disposition.match(/filename\*=UTF-8''([^;]+)/i);
  if (utf8) { try { return decodeURIComponent(utf8[1]); } catch (error) { /* the plain name follows */ } }
  return (disposition.match(/filename="([^"]+)"/) || [])[1] || fallback;
}

async function download() {
  const format = $('download-format').value;
  const body = { format, settings: chosenSettings() };
  if ($('download-selection').checked) body.records = [...state.selected].sort((a, b) => a - b);
  try {
    const response = await api('POST', '/api/download', body);
    const blob = await response.blob();
    const link = element('a', { href: URL.createObjectURL(blob),
                                download: downloadName(response.headers.get('Content-Disposition') || '', 'palette.' + format) });
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  } catch (error) { failed(error); }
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
  const record = await api('GET', `/api/records/${found.record}`);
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
        row.addEventListener('click', () => openRecord(m.index));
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

async function start() {
  wireGrid();
  wireEditor();
  wireAsk();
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
  $('save').addEventListener('click', () => save(false));
  $('download').addEventListener('click', download);
  try {
    await refreshSummary();
    await reloadGrid();
    document.body.dataset.ready = 'true';
  } catch (error) { failed(error); }
}

start();
