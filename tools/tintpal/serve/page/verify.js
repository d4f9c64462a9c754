// The Verify panel: a measurement file (chosen or dropped) compared by the
// server with the records as they stand, as `tintpal verify` compares it;
// the summary, the a*b* plane with an arrow from each target to its
// measurement, each tile's ΔE00 as a badge, and, when the server has a
// printer profile, the corrections of the failing recipes as unsaved edits.
// It uses app.js's api() and chosenSettings(), and redraws the grid through
// its drawVisible(); its own names stay inside it, and only
// window.verifyBadge, which app.js calls as it draws a tile, is shared.
'use strict';

(() => {
  const verifyState = { file: null, answer: null, byId: new Map() };

  // The tile's badge: its record's worst ΔE00, coloured by pass or fail.
  window.verifyBadge = (tile, record) => {
    const found = verifyState.byId.get(record.id);
    if (!found) return;
    const badge = document.createElement('span');
    badge.className = 'de-badge ' + (found.pass ? 'pass' : 'fail');
    badge.textContent = found.delta_e.toFixed(2);
    badge.title = `ΔE00 ${found.delta_e.toFixed(2)}: ${found.pass ? 'passes' : 'fails'} at ${verifyState.answer.tolerance}`;
    tile.append(badge);
  };

  function redrawTiles() { if (typeof drawVisible === 'function') drawVisible(); }

  function readBase64(file) {
    return new Promise((resolve, reject) => {
      const reader = new FileReader();
      reader.onload = () => resolve(String(reader.result).replace(/^data:[^,]*,/, ''));
      reader.onerror = () => reject(new Error(`${file.name} could not be read`));
      reader.readAsDataURL(file);
    });
  }

  function verifyBody() {
    const given = $('verify-tolerance').value.trim();
    return {
      name: verifyState.file.name, bytes_base64: verifyState.file.bytes,
      // The combination chosen in the list (app.js), else null: the print-out
      // that our reference names, else every record.
      settings: chosenSettings(), tolerance: given === '' ? null : Number(given),
    };
  }

  async function verifyFile(file) {
    try {
      verifyState.file = { name: file.name, bytes: await readBase64(file) };
      await runVerify();
    } catch (error) { failed(error); }
  }

  async function runVerify() {
    if (!verifyState.file) return;
    const answer = await api('POST', '/api/verify', verifyBody());
    verifyState.answer = answer;
    verifyState.byId = new Map();
    for (const c of answer.comparisons) if (!verifyState.byId.has(c.id)) verifyState.byId.set(c.id, c);
    showVerification(answer);
    redrawTiles();
  }

  function fixed(value) { return value.toFixed(2); }

  // The first few of a long list, and how many more there are: the panel is
  // narrow, and `tintpal verify` lists them all.
  function shortened(items, what, most = 6) {
    if (items.length <= most) return items;
    return [...items.slice(0, most), `and ${items.length - most} more ${what}`];
  }

  function showVerification(answer) {
    const s = answer.summary;
    $('verify-result').hidden = false;
    $('verify-summary').textContent =
      `${verifyState.file.name}: ${s.measurements} measurement${s.measurements === 1 ? '' : 's'} of ${s.records} record${s.records === 1 ? '' : 's'}, ` +
      `${s.failures} fail${s.failures === 1 ? 's' : ''} at ΔE00 ${fixed(answer.tolerance)}. ` +
      (s.measurements ? `Mean ${fixed(s.mean)}, median ${fixed(s.median)}, 95th percentile ${fixed(s.percentile_95)}, largest ${fixed(s.largest)}.` : '');
    const lines = shortened([...answer.warnings, ...answer.notes], 'warnings and notes');
    if (answer.not_compared.length) lines.push(`Not compared: ${shortened(answer.not_compared.map((u) => `line ${u.line} ${u.sample_name || u.sample_id} (${u.why})`), 'measurements').join('; ')}`);
    if (answer.unmeasured.length) lines.push(`Never measured: ${shortened(answer.unmeasured.map((r) => r.name), 'records').join(', ')}`);
    $('verify-notes').replaceChildren(...lines.map((text) => { const li = document.createElement('li'); li.textContent = text; return li; }));
    drawPlane(answer.comparisons);
    const failing = s.failures > 0;
    $('verify-correct').hidden = !answer.profile || !failing;
    $('verify-no-profile').hidden = !!answer.profile || !failing;
    if (answer.profile) $('verify-correct').textContent = `Correct ${s.failures} on ${answer.profile.name}`;
  }

  const SVG = 'http://www.w3.org/2000/svg';
  function svg(name, attributes) {
    const element = document.createElementNS(SVG, name);
    for (const [key, value] of Object.entries(attributes)) element.setAttribute(key, value);
    return element;
  }

  // The a*b* plane, scaled to hold every point (at least ±20), with an arrow
  // from each target to its measurement.
  function drawPlane(comparisons) {
    const size = 260, half = size / 2;
    let reach = 20;
    for (const c of comparisons) for (const v of [c.target[1], c.target[2], c.measured[1], c.measured[2]]) reach = Math.max(reach, Math.abs(v));
    reach = Math.ceil(reach / 20) * 20;
    const x = (a) => half + a / reach * (half - 10), y = (b) => half - b / reach * (half - 10);
    const plot = $('verify-plane');
    plot.replaceChildren();
    const defs = svg('defs', {});
    for (const kind of ['pass', 'fail']) {
      const marker = svg('marker', { id: 'arrow-' + kind, viewBox: '0 0 10 10', refX: 9, refY: 5, markerWidth: 6, markerHeight: 6, orient: 'auto-start-reverse' });
      marker.append(svg('path', { d: 'M0,0 L10,5 L0,10 z', class: kind }));
      defs.append(marker);
    }
    plot.append(defs);
    plot.append(svg('line', { x1: 0, y1: half, x2: size, y2: half, class: 'axis' }));
    plot.append(svg('line', { x1: half, y1: 0, x2: half, y2: size, class: 'axis' }));
    for (const [text, px, py] of [['+a*', size - 22, half - 4], ['+b*', half + 4, 12], [`±${reach}`, 4, size - 4]]) {
      const label = svg('text', { x: px, y: py, class: 'label' });
      label.textContent = text;
      plot.append(label);
    }
    for (const c of [...comparisons].reverse()) {
      const kind = c.pass ? 'pass' : 'fail';
      plot.append(svg('circle', { cx: x(c.target[1]), cy: y(c.target[2]), r: 2.5, class: 'target' }));
      const arrow = svg('line', { x1: x(c.target[1]), y1: y(c.target[2]), x2: x(c.measured[1]), y2: y(c.measured[2]), class: kind, 'marker-end': `url(#arrow-${kind})` });
      const title = svg('title', {});
      title.textContent = `${c.name}: ΔE00 ${fixed(c.delta_e)} (ΔL* ${fixed(c.delta_l)}, ΔC* ${fixed(c.delta_c)}, ΔH* ${fixed(c.delta_h)})`;
      arrow.append(title);
      plot.append(arrow);
    }
  }

  async function correct() {
    try {
      const body = verifyBody();
      // The revision verified at: a record changed since is not corrected from
      // measurements of its recipe before.
      body.revision = verifyState.answer.revision;
      const answer = await api('POST', '/api/verify/corrections', body);
      const items = answer.records.map((r) => {
        const li = document.createElement('li');
        li.textContent = !r.covered ? r.text
          : `${r.name}: ${r.old_recipe.join(' ')} → ${r.new_recipe.join(' ')}, predicted ΔE00 ${fixed(r.predicted_delta_e)}` +
            (r.outside_gamut ? `, outside the gamut: the nearest reachable colour is Lab ${r.nearest_reachable.map(fixed).join(' ')}` : '');
        return li;
      });
      $('verify-corrections').replaceChildren(...items);
      const changed = answer.records.filter((r) => r.changed).length;
      verifyState.corrected = changed ? { revision: answer.revision, count: changed } : null;
      $('verify-undo').hidden = !changed;
      // Measured before the corrections: verify a new print to correct again.
      $('verify-correct').hidden = true;
      $('verify-undo').textContent = `Undo these ${changed} corrections`;
      showMessage(answer.text + '. Review them, undo them or save.', false);
      if (typeof refreshSummary === 'function') await refreshSummary();
      if (typeof reloadGrid === 'function') await reloadGrid();
    } catch (error) { failed(error); }
  }

  // The corrections are this tab's last edits, one per record, until it
  // edits again: then Undo takes back the edits one by one.
  async function undoCorrections() {
    try {
      const made = verifyState.corrected;
      const since = await api('GET', `/api/changes?since=${made.revision}`);
      if (since.reset || since.changes.some((c) => c.by_this_session)) {
        showMessage('This tab edited the palette after the corrections: undo them one by one with Undo.', true);
        return;
      }
      let undone = 0;
      for (; undone < made.count; ++undone) {
        const answer = await api('POST', '/api/undo');
        if (!answer.undone) break;
      }
      verifyState.corrected = null;
      $('verify-undo').hidden = true;
      showMessage(`Undid ${undone} of ${made.count} corrections.`, undone < made.count);
      if (typeof refreshSummary === 'function') await refreshSummary();
      if (typeof reloadGrid === 'function') await reloadGrid();
    } catch (error) { failed(error); }
  }

  function wireVerify() {
    const drop = $('verify-drop');
    $('verify-file').addEventListener('change', () => { if ($('verify-file').files[0]) verifyFile($('verify-file').files[0]); });
    drop.addEventListener('dragover', (event) => { event.preventDefault(); drop.classList.add('over'); });
    drop.addEventListener('dragleave', () => drop.classList.remove('over'));
    drop.addEventListener('drop', (event) => {
      event.preventDefault();
      drop.classList.remove('over');
      if (event.dataTransfer.files[0]) verifyFile(event.dataTransfer.files[0]);
    });
    $('verify-tolerance').addEventListener('change', () => runVerify().catch(failed));
    $('verify-correct').addEventListener('click', correct);
    $('verify-undo').addEventListener('click', undoCorrections);
  }

  wireVerify();
})();
