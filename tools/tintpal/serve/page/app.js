// The tintpal page: the palette's records as a virtualised grid of swatches,
// grouped by settings combination, with filters, the colour question, the
// record editor, save and downloads. Everything goes through the server's
// JSON API, which holds the working copy.
'use strict';

// The session's token comes in the address's fragment (#token=), which the
// browser sends to no server; this origin's session storage keeps it for a
// reload.
const token = (() => {
  const given = new URLSearchParams(location.hash.slice(1)).get('token');
  if (given) {
    sessionStorage.setItem('tintpal-token', given);
    history.replaceState(null, '', location.pathname + location.search);
  }
  return sessionStorage.getItem('tintpal-token') || '';
})();
const $ = (id) => document.getElementById(id);
const SETTINGS = ['printer', 'substrate', 'resolution', 'ink', 'paper', 'mode'];
const TILE_W = 140, TILE_H = 96, HEADER_H = 36, PAGE = 200;

const state = {
  summary: null, combination: null, type: '', search: '', rows: [], groups: [],
  cache: new Map(), previous: new Map(), pending: new Set(), generation: 0, selected: new Set(), open: null, columns: 1,
  revision: 0,  // the palette's revision that the view was last drawn from
};

// --- requests --------------------------------------------------------------

class ApiError extends Error {
  constructor(status, body) { super(body.error || ('HTTP ' + status)); this.status = status; this.body = body; }
}

async function api(method, path, body) {
  const options = { method, headers: { 'X-Tintpal-Token': token }, credentials: 'same-origin' };
  if (method !== 'GET') {
    options.headers['Content-Type'] = 'application/json';
    options.body = JSON.stringify(body || {});
  }
  const response = await fetch(path, options);
  const type = response.headers.get('Content-Type') || '';
  if (!response.ok) throw new ApiError(response.status, type.startsWith('application/json') ? await response.json() : {});
  if (!type.startsWith('application/json')) return response;
  const answer = await response.json();
  // Answers may come back out of order; the palette's revision only grows.
  if (typeof answer.revision === 'number') state.revision = Math.max(state.revision, answer.revision);
  return answer;
}

function showMessage(text, isError, actions) {
  $('message').hidden = !text;
  $('message').classList.toggle('error', !!isError);
  $('message-text').textContent = text || '';
  const box = $('message-actions');
  box.replaceChildren();
  for (const [label, action] of actions || []) {
    const button = document.createElement('button');
    button.textContent = label;
    button.addEventListener('click', () => { showMessage(''); action(); });
    box.append(button);
  }
}

function failed(error) { showMessage(error.message, true); }

// --- summary: facts, combinations, types, problems --------------------------

function settingsLabel(c) { return SETTINGS.map((k) => c[k]).join(' / '); }

function renderSummary() {
  const s = state.summary;
  $('title').textContent = s.file;
  $('facts').textContent = `${s.layout} layout · ${s.count.toLocaleString()} records`;
  $('edits').hidden = s.unsaved_edits === 0;
  $('edits').textContent = `${s.unsaved_edits} unsaved edit${s.unsaved_edits === 1 ? '' : 's'}`;
  $('undo').disabled = $('save').disabled = s.unsaved_edits === 0;

  const list = $('combinations');
  list.replaceChildren();
  const all = { label: 'all combinations', count: s.count, value: null };
  for (const entry of [all, ...s.combinations.map((c) => ({ label: settingsLabel(c), count: c.count, value: c }))]) {
    const item = document.createElement('li');
    const key = entry.value ? settingsLabel(entry.value) : null;
    item.classList.toggle('chosen', key === state.combination);
    item.dataset.key = key || '';
    item.append(Object.assign(document.createElement('span'), { textContent: entry.label }),
                Object.assign(document.createElement('span'), { textContent: entry.count.toLocaleString() }));
    item.addEventListener('click', () => { state.combination = key; renderSummary(); reloadGrid(); });
    list.append(item);
  }

  const typeSelect = $('type-filter');
  const chosen = typeSelect.value;
  typeSelect.replaceChildren(new Option('any', ''));
  for (const t of s.types) typeSelect.append(new Option(`${t.type} (${t.count.toLocaleString()})`, String(t.type)));
  typeSelect.value = chosen;

  const problems = $('problems');
  problems.replaceChildren();
  state.problemRecords = new Set();
  if (s.problems.length === 0) problems.append(Object.assign(document.createElement('li'), { textContent: 'none' }));
  for (const p of s.problems.slice(0, 500)) {
    const item = Object.assign(document.createElement('li'), { textContent: p.text });
    if (p.record !== null) {
      state.problemRecords.add(p.record);
      item.addEventListener('click', () => openRecord(p.id));
    }
    problems.append(item);
  }
  if (s.problems.length > 500) problems.append(Object.assign(document.createElement('li'), { textContent: `… ${s.problems.length - 500} more` }));

  const format = $('download-format');
  if (format.options.length === 0) for (const f of s.features.downloads) format.append(new Option(formatName(f), f));
  $('ask-text').placeholder = s.features.lab_colours ? '#RRGGBB, R,G,B or lab:L,a,b' : '#RRGGBB or R,G,B';
  // What this build lacks is not offered; a sentence says why.
  $('ask-native-only').hidden = s.features.match;
  const missing = s.features.native_only_downloads;
  $('download-native-only').hidden = missing.length === 0;
  $('download-native-only').textContent = `${missing.map(formatName).join(', ')} downloads are not in this build.`;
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
  const answer = await api('GET', '/api/groups?' + filterQuery());
  if (generation !== state.generation) return;
  state.groups = answer.groups.filter((g) => state.combination === null || settingsLabel(g.settings) === state.combination);
  layoutRows();
}

function layoutRows() {
  const grid = $('grid');
  state.columns = Math.max(1, Math.floor((grid.clientWidth - 16) / TILE_W));
  const rows = [];
  let top = 0;
  for (const group of state.groups) {
    rows.push({ top, header: group });
    top += HEADER_H;
    for (let start = 0; start < group.count; start += state.columns) {
      rows.push({ top, group, start });
      top += TILE_H;
    }
  }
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

function firstRowAt(y) {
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

function tileFor(record) {
  const tile = document.createElement('div');
  tile.className = 'tile';
  tile.dataset.index = record.index;
  tile.dataset.id = record.id;
  tile.classList.toggle('selected', state.selected.has(record.id));
  tile.classList.toggle('edited', record.edited);
  tile.classList.toggle('problem', !!state.problemRecords && state.problemRecords.has(record.index));
  const colour = document.createElement('div');
  colour.className = 'colour';
  colour.style.backgroundColor = hex(record.rgb);
  const name = document.createElement('div');
  name.className = 'name';
  name.textContent = record.name || '(no name)';
  tile.append(colour, name);
  if (window.verifyBadge) window.verifyBadge(tile, record);  // verify.js: the record's ΔE00
  tile.record = record;
  return tile;
}

function drawVisible() {
  const grid = $('grid'), space = $('grid-space');
  const top = grid.scrollTop, bottom = top + grid.clientHeight;
  const drawn = [];
  if (state.rows.length) {
    for (let i = firstRowAt(Math.max(0, top - TILE_H)); i < state.rows.length && state.rows[i].top < bottom + TILE_H; ++i) {
      const row = state.rows[i];
      if (row.header) {
        const header = document.createElement('div');
        header.className = 'group';
        header.style.top = row.top + 'px';
        header.textContent = `printer ${row.header.settings.printer} · substrate ${row.header.settings.substrate} · resolution ${row.header.settings.resolution} · ink ${row.header.settings.ink} · paper ${row.header.settings.paper} · mode ${row.header.settings.mode} — ${row.header.count.toLocaleString()} record${row.header.count === 1 ? '' : 's'}`;
        drawn.push(header);
        continue;
      }
      for (let c = 0; c < state.columns && row.start + c < row.group.count; ++c) {
        const at = row.start + c;
        let record = recordAt(row.group, at);
        if (record === undefined) {
          loadPage(row.group, Math.floor(at / PAGE));
          record = recordAt(row.group, at, state.previous);
          if (record === undefined) continue;
        }
        const tile = tileFor(record);
        tile.style.top = (row.top + 4) + 'px';
        tile.style.left = (8 + c * TILE_W) + 'px';
        drawn.push(tile);
      }
    }
  }
  space.replaceChildren(...drawn);
}

// --- hover and selection -----------------------------------------------------

function describe(record) {
  return `${record.name}\nRGB ${record.rgb.join(' ')}  ${hex(record.rgb)}\nink ${record.output.join(' ')}\ntype ${record.type} · model ${record.model} · sequence ${record.sequence}\n` +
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
    const id = Number(tile.dataset.id);
    if (event.ctrlKey || event.metaKey) {
      if (state.selected.has(id)) state.selected.delete(id); else state.selected.add(id);
      drawVisible();
      return;
    }
    state.selected = new Set([id]);
    $('tooltip').hidden = true;
    openRecord(id);
  });
}

// --- the record editor -------------------------------------------------------

const FIELDS = [
  { key: 'name', label: 'Name', kind: 'text' },
  { key: 'rgb', label: 'RGB', kind: 'numbers', count: 3, max: 255 },
  { key: 'output', label: 'Ink amounts (output 1–8)', kind: 'numbers', count: 8, max: 255 },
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

function numberProblem(text, max) {
  return /^\d{1,10}$/.test(text) && Number(text) <= max ? '' : `a whole number from 0 to ${max}`;
}

function buildForm(record) {
  const form = $('detail-form');
  form.replaceChildren();
  for (const field of FIELDS) {
    const label = document.createElement('label');
    label.textContent = field.label;
    const holder = document.createElement('div');
    const values = field.kind === 'numbers' ? record[field.key] : [record[field.key]];
    if (field.kind === 'numbers') holder.className = field.count === 8 ? 'numbers8' : 'numbers3';
    values.forEach((value, i) => {
      const input = document.createElement('input');
      input.name = field.kind === 'numbers' ? `${field.key}.${i}` : field.key;
      input.value = String(value);
      input.inputMode = field.kind === 'text' ? 'text' : 'numeric';
      input.addEventListener('input', () => checkField(field));
      input.addEventListener('change', () => commitField(field));
      holder.append(input);
    });
    const error = document.createElement('div');
    error.className = 'field-error';
    error.id = 'error-' + field.key;
    label.append(holder, error);
    form.append(label);
  }
}

function inputsOf(field) { return [...$('detail-form').querySelectorAll(`input[name^="${field.key}"]`)].filter((i) => i.name === field.key || i.name.startsWith(field.key + '.')); }

function checkField(field) {
  let problem = '';
  for (const input of inputsOf(field)) {
    const p = field.kind === 'text' ? nameProblem(input.value) : numberProblem(input.value, field.max);
    input.classList.toggle('invalid', !!p);
    problem = problem || p;
  }
  $('error-' + field.key).textContent = problem;
  return !problem;
}

async function commitField(field) {
  if (state.open === null || !checkField(field)) return;
  const inputs = inputsOf(field);
  const value = field.kind === 'text' ? inputs[0].value : field.kind === 'numbers' ? inputs.map((i) => Number(i.value)) : Number(inputs[0].value);
  try {
    const record = await api('PATCH', `/api/records/${state.open}`, { [field.key]: value, revision: state.revision });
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
  if (form.dataset.index !== String(record.index) || form.dataset.id !== String(record.id)) {
    $('detail-index').textContent = record.index;
    form.dataset.index = record.index;
    form.dataset.id = record.id;
    buildForm(record);
    layoutRows();
    return;
  }
  // The same record: its values refreshed in place, what is being typed left alone.
  for (const field of FIELDS) {
    const values = field.kind === 'numbers' ? record[field.key] : [record[field.key]];
    inputsOf(field).forEach((input, i) => { if (input !== document.activeElement) input.value = String(values[i]); });
  }
}

function closeRecord() {
  state.open = null;
  $('detail').hidden = true;
  delete $('detail-form').dataset.index;
  layoutRows();
}

// Opens the record of that id; a record that is gone closes the panel.
async function openRecord(id) {
  try {
    state.open = id;
    showRecord(await api('GET', `/api/records/${id}`));
    layoutRows();
  } catch (error) { if (error.status === 404) closeRecord(); else failed(error); }
}

async function afterEdit() {
  await refreshSummary();
  await reloadGrid();
}

function wireEditor() {
  $('close').addEventListener('click', closeRecord);
  $('duplicate').addEventListener('click', async () => {
    try { const copy = await api('POST', `/api/records/${state.open}/duplicate`, { revision: state.revision }); await afterEdit(); openRecord(copy.id); } catch (error) { failed(error); }
  });
  $('delete').addEventListener('click', async () => {
    try {
      await api('DELETE', `/api/records/${state.open}`, { revision: state.revision });
      state.open = null; state.selected.clear(); $('detail').hidden = true;
      delete $('detail-form').dataset.index;
      await afterEdit();
    } catch (error) { failed(error); }
  });
  $('add').addEventListener('click', async () => {
    const base = state.combination ? state.summary.combinations.find((c) => settingsLabel(c) === state.combination) : null;
    const fields = { name: 'New colour' };
    if (base) for (const k of SETTINGS) fields[k] = base[k];
    try { const record = await api('POST', '/api/records', fields); await afterEdit(); openRecord(record.id); } catch (error) { failed(error); }
  });
  $('undo').addEventListener('click', async () => {
    try { await api('POST', '/api/undo'); await afterEdit(); if (state.open !== null) openRecord(state.open); } catch (error) { failed(error); }
  });
}

// --- save, reload, download ---------------------------------------------------

async function save(acceptLosses) {
  try {
    const answer = await api('POST', '/api/save', { accept_losses: acceptLosses });
    state.summary = answer.summary;
    renderSummary();
    await reloadGrid();
    showMessage('Saved.' + (answer.note ? ' ' + answer.note : ''), false);
  } catch (error) {
    const reason = error.body && error.body.reason;
    if (reason === 'losses') showMessage(error.message, false, [['Save anyway', () => save(true)], ['Keep editing', () => {}]]);
    else if (reason === 'changed') showMessage(error.message, true, [['Reload from disk', reload], ['Keep editing', () => {}]]);
    else failed(error);
  }
}

// The unsaved edits of a session that stopped, offered once at start:
// restored when they were made on the file as it is, else saved as a copy.
function offerJournal() {
  const journal = state.summary.journal;
  if (!journal) return;
  const edits = `${journal.edits} unsaved edit${journal.edits === 1 ? '' : 's'}`;
  const answered = async (path) => {
    try {
      const answer = await api('POST', path);
      state.summary = answer.summary || answer;
      renderSummary();
      await reloadGrid();
      if (answer.path) showMessage(`The edits were saved as ${answer.path}.`);
    } catch (error) { failed(error); }
  };
  const keep = journal.matches_file ? ['Restore them', () => answered('/api/journal/restore')]
                                    : ['Save them as a copy', () => answered('/api/journal/copy')];
  showMessage(`A session that stopped left ${edits} (the last made ${journal.written})` +
              (journal.matches_file ? '.' : ', made on the file as it was before it changed on disk.'),
              false, [keep, ['Discard them', () => answered('/api/journal/discard')]]);
}

async function reload() {
  try { state.summary = await api('POST', '/api/reload'); renderSummary(); await reloadGrid(); showMessage('Reloaded from disk.'); } catch (error) { failed(error); }
}

async function download() {
  const format = $('download-format').value;
  const body = { format };
  if ($('download-selection').checked) body.records = [...state.selected].sort((a, b) => a - b);
  if (state.combination) {
    const c = state.summary.combinations.find((x) => settingsLabel(x) === state.combination);
    body.settings = Object.fromEntries(SETTINGS.map((k) => [k, c[k]]));
  }
  try {
    const response = await api('POST', '/api/download', body);
    const blob = await response.blob();
    const disposition = response.headers.get('Content-Disposition') || '';
    const name = (disposition.match(/filename="([^"]+)"/) || [])[1] || 'palette.' + format;
    const link = document.createElement('a');
    link.href = URL.createObjectURL(blob);
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    setTimeout(() => URL.revokeObjectURL(link.href), 0);
  } catch (error) { failed(error); }
}

// --- asking a colour ------------------------------------------------------------

function chip(rgb) {
  const span = document.createElement('span');
  span.className = 'chip';
  span.style.backgroundColor = hex(rgb);
  return span;
}

async function ask() {
  const body = { colour: $('ask-text').value.trim(), count: 5 };
  if ($('ask-device').checked) body.device = Object.fromEntries(['substrate', 'resolution', 'ink', 'paper'].map((k) => [k, Number($('dev-' + k).value)]));
  if (state.combination) {
    const c = state.summary.combinations.find((x) => settingsLabel(x) === state.combination);
    body.settings = Object.fromEntries(SETTINGS.map((k) => [k, c[k]]));
  }
  const out = $('ask-answer');
  try {
    const answer = await api('POST', '/api/ask', body);
    out.replaceChildren();
    const lookup = document.createElement('p');
    lookup.id = 'lookup-answer';
    if (answer.lookup.found) {
      lookup.append('Driver answers ', chip(answer.lookup.answer), `output ${answer.lookup.answer.join(' ')} from record ${answer.lookup.record} “${answer.lookup.name}”`);
      if (answer.lookup.edited) lookup.append(' ', Object.assign(document.createElement('span'), { className: 'mark', textContent: 'unsaved edit' }));
    } else {
      lookup.append(`Driver: RGB ${answer.rgb.join(' ')} is not in the palette` + (answer.lookup.device ? ' for these device settings' : ''));
    }
    if (answer.unsaved_edits > 0) lookup.append(' (with unsaved edits)');
    out.append(lookup);
    if (answer.matches) {
      const table = document.createElement('table');
      table.id = 'matches';
      for (const m of answer.matches) {
        const row = table.insertRow();
        row.className = 'match';
        row.insertCell().append(chip(m.rgb));
        row.insertCell().textContent = 'ΔE00 ' + m.delta_e.toFixed(2);
        row.insertCell().textContent = `#${m.index}`;
        const name = row.insertCell();
        name.textContent = m.name;
        if (m.edited) name.append(' ', Object.assign(document.createElement('span'), { className: 'mark', textContent: 'unsaved' }));
        row.addEventListener('click', () => openRecord(m.id));
      }
      out.append(table);
    }
  } catch (error) {
    out.replaceChildren(Object.assign(document.createElement('p'), { className: 'field-error', textContent: error.message }));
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
    offerJournal();
    document.body.dataset.ready = 'true';
  } catch (error) { failed(error); }
}

start();
