#!/usr/bin/python3
"""The page of `tintpal serve` in headless Chromium, as a person uses it.

On the sample palette: the tiles, a filter, the search, a colour asked,
a record edited and saved (then read back with the tool); the keyboard,
Ctrl+Z, the counts under a search; two tabs on one server (a stale edit,
undo per tab); the file changed on disk; the server stopped, and its
journal restored after kill -9. On a palette of 100,000 records: the first
tiles show and scrolling loads more. With --screenshots DIR, it leaves
screenshots of these there.

usage: serve_page_test.py TINTPAL SAMPLE_CSV [--screenshots DIR]
"""
import argparse
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import urllib.error
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import StaleElementReferenceException, TimeoutException
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys
from selenium.webdriver.support.ui import WebDriverWait

WAIT = 60  # seconds any one page condition may take before the test fails


def fail(message):
    raise AssertionError(message)


class Served:
    """tintpal serve FILE as a child; its one line gives the address."""

    def __init__(self, tool, palette, options=(), address="127.0.0.1"):
        self.process = subprocess.Popen([tool, "serve", palette, *options], stdout=subprocess.PIPE,
                                        stderr=subprocess.PIPE)
        ready, _, _ = select.select([self.process.stdout], [], [], WAIT)
        if not ready:
            self.stop()
            fail("tintpal serve printed no address within %d s" % WAIT)
        line = self.process.stdout.readline().decode()
        if not line.startswith("Serving " + palette + " at http://" + address + ":"):
            self.stop()
            fail("unexpected first line: %r" % line)
        self.url = line.rsplit(" ", 1)[1].strip()

    def stop(self):
        self.process.send_signal(signal.SIGINT)
        try:
            _, err = self.process.communicate(timeout=WAIT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            fail("tintpal serve did not stop on SIGINT")
        return self.process.returncode, err.decode()


def browser(downloads=None):
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--window-size=1400,900",
                     "--disable-gpu"):
        options.add_argument(argument)
    options.binary_location = "/usr/bin/chromium"
    if downloads:
        options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                                  "download.prompt_for_download": False})
    return webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)


def wait(driver, condition, what):
    # An element that the page redrew while it was read is read again.
    try:
        return WebDriverWait(driver, WAIT, ignored_exceptions=[StaleElementReferenceException]).until(condition)
    except TimeoutException:
        fail("the page did not show %s within %d s" % (what, WAIT))


def shown(driver):
    """The record numbers of the tiles drawn, read in one step: the grid
    redraws its tiles as records arrive."""
    return driver.execute_script("return [...document.querySelectorAll('.tile')].map((t) => Number(t.dataset.index))")


def group_counts(driver):
    return driver.execute_script("return state.groups.map((g) => g.count)")


def seen_by_scrolling(driver):
    """The record numbers of every tile drawn while the grid is scrolled
    from top to bottom, one screen at a time."""
    seen = set()
    driver.execute_script("document.getElementById('grid').scrollTop = 0")
    while True:
        wait(driver, lambda d: shown(d) and not d.execute_script("return state.pending.size"), "the tiles on screen")
        seen.update(shown(driver))
        moved = driver.execute_script(
            "const g = document.getElementById('grid'); const before = g.scrollTop;"
            "g.scrollTop += g.clientHeight; g.dispatchEvent(new Event('scroll')); return g.scrollTop > before")
        if not moved:
            return seen


def tool_json(tool, *arguments):
    return json.loads(subprocess.run([tool, *arguments], check=True, capture_output=True).stdout)


def sample_palette(args, folder, shots):
    palette = os.path.join(folder, "sample.pal")
    subprocess.run([args.tool, "import", args.sample, palette, "--layout", "current"], check=True,
                   capture_output=True)
    records = tool_json(args.tool, "list", palette, "--format", "json")
    served = Served(args.tool, palette)
    driver = browser()
    try:
        driver.get(served.url)
        wait(driver, lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true",
             "the palette")
        if driver.current_url.find("token=") >= 0:
            fail("the token stayed in the address bar: " + driver.current_url)
        # Every record is a tile, once, in its combination's group.
        if sum(group_counts(driver)) != len(records):
            fail("the groups count %s, not %d records" % (group_counts(driver), len(records)))
        seen = seen_by_scrolling(driver)
        if seen != set(range(len(records))):
            fail("scrolling showed %d of the %d records" % (len(seen), len(records)))
        driver.execute_script("document.getElementById('grid').scrollTop = 0")
        if shots:
            wait(driver, lambda d: shown(d), "the first tiles")
            driver.save_screenshot(os.path.join(shots, "serve-palette.png"))

        # A settings combination: one group of its records.
        wanted = "125 / 3 / 2 / 4 / 1 / 1"
        driver.find_element(By.CSS_SELECTOR, "#combinations li[data-key='%s']" % wanted).click()
        ink4 = [r for r in records if (r["printer"], r["substrate"], r["resolution"], r["ink"], r["paper"],
                                       r["mode"]) == (125, 3, 2, 4, 1, 1)]
        wait(driver, lambda d: group_counts(d) == [len(ink4)], "the one group of %s" % wanted)
        # The type filter within it.
        driver.find_element(By.CSS_SELECTOR, "#type-filter option[value='1']").click()
        type1 = [r for r in ink4 if r["type"] == 1]
        wait(driver, lambda d: group_counts(d) == [len(type1)], "the records of type 1")
        wait(driver, lambda d: set(shown(d)) == {r["index"] for r in type1},
             "the tiles of records %s" % [r["index"] for r in type1])
        if shots:
            driver.save_screenshot(os.path.join(shots, "serve-filter.png"))
        driver.find_element(By.CSS_SELECTOR, "#type-filter option[value='']").click()
        driver.find_element(By.CSS_SELECTOR, "#combinations li[data-key='']").click()

        # The search, as a person types.
        search = driver.find_element(By.ID, "search")
        search.send_keys("harbour red 10")
        expected = {r["index"] for r in records if "harbour red 10" in r["name"].lower()}
        wait(driver, lambda d: set(shown(d)) == expected,
             "the %d records named like 'harbour red 10'" % len(expected))
        search.send_keys(Keys.CONTROL, "a")
        search.send_keys(Keys.DELETE)
        wait(driver, lambda d: sum(group_counts(d)) == len(records), "every record again")

        # A colour asked: the driver's answer and the nearest records.
        ask = driver.find_element(By.ID, "ask-text")
        ask.clear()
        ask.send_keys("#6DD5D5", Keys.ENTER)
        first = records[0]
        answer = wait(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#lookup-answer"), "the lookup answer")[0]
        if first["name"] not in answer.text or " ".join(map(str, first["output"][:3])) not in answer.text:
            fail("the lookup answer reads %r" % answer.text)
        rows = driver.find_elements(By.CSS_SELECTOR, "#matches tr")
        if len(rows) != 5 or "ΔE00 0.00" not in rows[0].text or first["name"] not in rows[0].text:
            fail("the matches read %r" % [r.text for r in rows])
        if shots:
            driver.save_screenshot(os.path.join(shots, "serve-match.png"))

        # A record edited through the form, and saved.
        wait(driver, lambda d: d.find_element(By.CSS_SELECTOR, ".tile[data-index='3']").click() or True,
             "record 3 to click")
        name = wait(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#detail-form input[name='name']"),
                    "the record's form")[0]
        name.send_keys(Keys.CONTROL, "a")
        name.send_keys("Edited in the browser", Keys.TAB)
        wait(driver, lambda d: d.find_element(By.ID, "edits").is_displayed(), "the unsaved edit")
        wait(driver, lambda d: 3 in shown(d) and not d.execute_script("return state.pending.size"), "the grid again")
        if shots:
            driver.save_screenshot(os.path.join(shots, "serve-edit.png"))
        # The limits are checked as a person types.
        red = driver.find_element(By.CSS_SELECTOR, "#detail-form input[name='rgb.0']")
        red.send_keys(Keys.CONTROL, "a")
        red.send_keys("256")
        wait(driver, lambda d: "0 to 255" in d.find_element(By.ID, "error-rgb").text, "the RGB limit")
        red.send_keys(Keys.BACKSPACE, Keys.BACKSPACE, Keys.BACKSPACE, str(records[3]["rgb"][0]))
        wait(driver, lambda d: not d.find_element(By.ID, "error-rgb").text, "the RGB limit met")
        driver.find_element(By.ID, "save").click()
        wait(driver, lambda d: d.find_element(By.ID, "message-text").text.startswith("Saved"), "the save")
        saved = tool_json(args.tool, "list", palette, "--format", "json")
        if saved[3]["name"] != "Edited in the browser" or saved[3]["rgb"] != records[3]["rgb"]:
            fail("the file holds %r" % saved[3])
        # An edit left unsaved is named, and kept in the journal, when Ctrl+C
        # stops the server.
        name = driver.find_element(By.CSS_SELECTOR, "#detail-form input[name='name']")
        name.send_keys(Keys.CONTROL, "a")
        name.send_keys("Left unsaved", Keys.TAB)
        wait(driver, lambda d: d.find_element(By.ID, "edits").is_displayed(), "the edit left unsaved")
    finally:
        driver.quit()
        code, err = served.stop()
    kept = "are kept in %s.tintpal-journal" % palette
    if code != 0 or kept not in err or 'record 3 "Left unsaved"' not in err:
        fail("tintpal serve ended with %d: %r" % (code, err))
    if tool_json(args.tool, "list", palette, "--format", "json")[3]["name"] != "Edited in the browser":
        fail("the edit left unsaved reached the file")


def active(driver):
    """The record number of the tile that has the keyboard, or None."""
    return driver.execute_script("const a = document.activeElement;"
                                 "return a && a.classList.contains('tile') ? Number(a.dataset.index) : null")


def settled(driver):
    """Waits until the page has no request under way."""
    wait(driver, lambda d: d.execute_script("return state.busy === 0"), "the page's requests answered")


def unsaved(driver):
    return driver.execute_script("return state.summary.unsaved_edits")


def everyday_use(args, folder, shots):
    """A reload keeps the token, the address without it says where to find
    it; the keyboard, Ctrl+Z in and outside a field, the CSV warning while a
    name is typed, the counts under a search, the sticky group header and
    the marks after a save."""
    palette = copy_palette(args, folder, "everyday.pal")
    records = tool_json(args.tool, "list", palette, "--format", "json")
    served = Served(args.tool, palette)
    driver = browser()
    stranger = browser()
    try:
        # The address without its token: the page says which address to open.
        stranger.get(served.url.split("#")[0])
        wait(stranger, lambda d: "the terminal" in text_of(d, "stopped"), "the page asking for the printed address")
        ready(driver, served.url)
        driver.refresh()
        ready(driver, driver.current_url)
        if "token" in driver.current_url:
            fail("the token came back into the address: " + driver.current_url)
        keys = ActionChains(driver)
        # Tab reaches one tile of the grid; arrows move, Enter opens, Escape closes.
        tabbable = driver.execute_script("return [...document.querySelectorAll('.tile')]"
                                         ".filter((t) => t.tabIndex === 0).map((t) => Number(t.dataset.index))")
        if tabbable != [0]:
            fail("the tiles that Tab reaches are %s, not record 0 alone" % tabbable)
        driver.execute_script("document.querySelector('.tile[tabindex=\"0\"]').focus()")
        columns = driver.execute_script("return state.columns")
        for key, expected in ((None, 0), (Keys.ARROW_RIGHT, 1), (Keys.ARROW_DOWN, 1 + columns),
                              (Keys.ARROW_LEFT, columns), (Keys.ARROW_UP, 0), (Keys.ARROW_LEFT, 0)):
            if key:
                keys.send_keys(key).perform()
            wait(driver, lambda d: active(d) == expected,
                 "record %d with the keyboard (it is at %s)" % (expected, active(driver)))
        keys.send_keys(Keys.ARROW_RIGHT, Keys.ARROW_RIGHT, Keys.ENTER).perform()
        wait(driver, lambda d: d.find_element(By.ID, "detail-index").text == "2", "record 2 opened by Enter")
        # The last row of a group steps down into the next group.
        group = group_counts(driver)[0]
        keys.send_keys(Keys.ESCAPE).perform()
        wait(driver, lambda d: not d.find_element(By.ID, "detail").is_displayed() and active(d) == 2,
             "the record closed by Escape, the keyboard back on its tile")
        keys.send_keys(Keys.END).perform()
        wait(driver, lambda d: active(d) == len(records) - 1, "the last record by End")
        keys.send_keys(Keys.HOME).perform()
        wait(driver, lambda d: active(d) == 0, "the first record by Home")
        last_row = (group - 1) // columns * columns
        driver.execute_script("moveFocus(%d)" % last_row)
        keys.send_keys(Keys.ARROW_DOWN).perform()
        wait(driver, lambda d: active(d) == group, "the next group's first record below the last row")
        # Scrolled into the group: its header stays at the top.
        driver.execute_script("const g = document.getElementById('grid'); g.scrollTop = rowTop(%d);"
                              "g.dispatchEvent(new Event('scroll'))" % (group + 2 * columns))
        sticky = driver.find_element(By.ID, "group-sticky-text")
        if not sticky.is_displayed() or "substrate 3" not in sticky.text:
            fail("the sticky header reads %r" % sticky.text)
        if shots:
            driver.save_screenshot(os.path.join(shots, "serve-keyboard.png"))
        keys.send_keys(Keys.HOME).perform()

        # A name edited; a comma is warned of as it is typed, before it is sent.
        keys.send_keys(Keys.ENTER).perform()
        wait(driver, lambda d: d.find_element(By.ID, "detail").is_displayed() and
             d.find_element(By.ID, "detail-index").text == "0", "record 0 opened")
        name = driver.find_element(By.CSS_SELECTOR, "#detail-form input[name='name']")
        name.send_keys(Keys.CONTROL, "a")
        name.send_keys("Sea, salt")
        wait(driver, lambda d: "comma" in d.find_element(By.ID, "warning-name").text, "the CSV warning")
        if unsaved(driver) != 0:
            fail("the name was sent before it was left")
        name.send_keys(Keys.TAB)
        wait(driver, lambda d: unsaved(d) == 1, "the edit")
        # Ctrl+Z in the field is the field's: back to the name sent, no further, and no edit.
        name.click()
        name.send_keys(Keys.END, "!")
        name.send_keys(Keys.CONTROL, "z")
        name.send_keys(Keys.CONTROL, "z")
        name.send_keys(Keys.CONTROL, "z")
        if name.get_attribute("value") != "Sea, salt":
            fail("Ctrl+Z in the field left %r" % name.get_attribute("value"))
        name.send_keys(Keys.TAB)
        settled(driver)
        if unsaved(driver) != 1:
            fail("Ctrl+Z in a field was sent as an edit")
        # Outside a field it undoes the edit.
        keys.send_keys(Keys.ESCAPE).perform()
        wait(driver, lambda d: active(d) == 0, "the keyboard on the tile")
        keys.key_down(Keys.CONTROL).send_keys("z").key_up(Keys.CONTROL).perform()
        wait(driver, lambda d: unsaved(d) == 0, "the edit undone by Ctrl+Z")
        if tool_json(args.tool, "list", palette, "--format", "json")[0]["name"] != records[0]["name"]:
            fail("the file changed without a save")

        # The counts follow the search.
        driver.find_element(By.ID, "search").send_keys("harbour")
        expected = {}
        for r in records:
            if "harbour" in r["name"].lower():
                key = " / ".join(str(r[k]) for k in ("printer", "substrate", "resolution", "ink", "paper", "mode"))
                expected[key] = expected.get(key, 0) + 1
        def counts(d):
            return {li.get_attribute("data-key"): int(li.find_elements(By.TAG_NAME, "span")[1].text)
                    for li in d.find_elements(By.CSS_SELECTOR, "#combinations li")}
        wanted = dict(expected, **{"": sum(expected.values())})
        wait(driver, lambda d: {k: v for k, v in counts(d).items() if v} == wanted,
             "the counts of the search %s" % wanted)
        types = {}
        for r in records:
            if "harbour" in r["name"].lower():
                types[r["type"]] = types.get(r["type"], 0) + 1
        wait(driver, lambda d: all("(%d)" % n in d.find_element(By.CSS_SELECTOR, "#type-filter option[value='%d']"
                                                                 % t).text for t, n in types.items()),
             "the type counts of the search %s" % types)
        if shots:
            driver.save_screenshot(os.path.join(shots, "serve-search-counts.png"))
        driver.find_element(By.ID, "search").send_keys(Keys.CONTROL, "a", Keys.DELETE)

        # After a save no mark says "unsaved edit", the open record's neither.
        wait(driver, lambda d: d.find_element(By.CSS_SELECTOR, ".tile[data-index='5']").click() or True,
             "record 5 to click")
        wait(driver, lambda d: d.find_element(By.ID, "detail").is_displayed() and
             d.find_element(By.ID, "detail-index").text == "5", "record 5 opened")
        name = driver.find_element(By.CSS_SELECTOR, "#detail-form input[name='name']")
        name.send_keys(Keys.CONTROL, "a")
        name.send_keys("Saved name", Keys.TAB)
        wait(driver, lambda d: d.find_element(By.ID, "detail-edited").is_displayed() and
             d.find_elements(By.CSS_SELECTOR, ".tile.edited"), "the marks of the edit")
        driver.find_element(By.ID, "save").click()
        wait(driver, lambda d: d.find_element(By.ID, "message-text").text.startswith("Saved"), "the save")
        wait(driver, lambda d: not d.find_element(By.ID, "detail-edited").is_displayed() and
             not d.find_elements(By.CSS_SELECTOR, ".tile.edited"), "every mark gone after the save")
    finally:
        stranger.quit()
        driver.quit()
        code, err = served.stop()
    if code != 0:
        fail("tintpal serve ended with %d: %r" % (code, err))


def ready(driver, url):
    driver.get(url)
    wait(driver, lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true",
         "the palette")
    wait(driver, lambda d: shown(d) and not d.execute_script("return state.pending.size"), "the tiles")


def open_record(driver, index):
    """Clicks the tile of record `index` and waits for its panel."""
    driver.execute_script("const g = document.getElementById('grid'); g.scrollTop = 0;"
                          "g.dispatchEvent(new Event('scroll'))")
    wait(driver, lambda d: d.find_element(By.CSS_SELECTOR, ".tile[data-index='%d']" % index).click() or True,
         "record %d to click" % index)
    wait(driver, lambda d: d.find_element(By.ID, "detail").is_displayed() and
         d.find_element(By.ID, "detail-index").text == str(index), "record %d opened" % index)
    return driver.find_element(By.CSS_SELECTOR, "#detail-form input[name='name']")


def rename(driver, name_input, name):
    name_input.send_keys(Keys.CONTROL, "a")
    name_input.send_keys(name, Keys.TAB)


def text_of(driver, element_id):
    element = driver.find_element(By.ID, element_id)
    return element.text if element.is_displayed() else ""


def copy_palette(args, folder, name):
    palette = os.path.join(folder, name)
    subprocess.run([args.tool, "import", args.sample, palette, "--layout", "current"], check=True,
                   capture_output=True)
    return palette


def two_tabs(args, folder, shots):
    """Two tabs on one server: a deletion in one moves the other's records,
    whose edits still reach the record they show; a field typed from a
    stale view is refused and redrawn; undo is each tab's own."""
    palette = copy_palette(args, folder, "tabs.pal")
    records = tool_json(args.tool, "list", palette, "--format", "json")
    served = Served(args.tool, palette)
    a, b = browser(), browser()
    try:
        ready(a, served.url)
        ready(b, served.url)
        if a.execute_script("return session") == b.execute_script("return session"):
            fail("the two tabs share one session id")
        open_record(a, 10)
        b.find_element(By.CSS_SELECTOR, ".tile[data-index='5']").click()
        wait(b, lambda d: d.find_element(By.ID, "detail-index").text == "5", "record 5 in tab B")
        b.find_element(By.ID, "delete").click()
        # Tab A learns of it within the poll, its panel now at index 9.
        wait(a, lambda d: "another tab: " in text_of(d, "activity") and records[5]["name"] in text_of(d, "activity"),
             "tab B's deletion told in tab A")
        wait(a, lambda d: d.find_element(By.ID, "detail-index").text == "9", "tab A's record moved to index 9")
        if a.find_element(By.CSS_SELECTOR, "#detail-form input[name='name']").get_attribute("value") != records[10]["name"]:
            fail("tab A's panel no longer shows %r" % records[10]["name"])
        if shots:
            a.save_screenshot(os.path.join(shots, "serve-two-tabs.png"))
        rename(a, a.find_element(By.CSS_SELECTOR, "#detail-form input[name='name']"), "Renamed in A")
        wait(a, lambda d: unsaved(d) == 2, "tab A's edit beside tab B's")

        # Tab B types into the same record's name while tab A renames it again.
        open_record(b, 9)
        name_b = b.find_element(By.CSS_SELECTOR, "#detail-form input[name='name']")
        name_b.send_keys(Keys.CONTROL, "a")
        name_b.send_keys("Typed in B")
        rename(a, a.find_element(By.CSS_SELECTOR, "#detail-form input[name='name']"), "Renamed again in A")
        wait(b, lambda d: "Renamed again in A" in text_of(d, "activity"), "tab A's rename told in tab B")
        name_b.send_keys(Keys.TAB)
        wait(b, lambda d: "The page shows it as it is now" in text_of(d, "message"), "tab B's stale edit refused")
        wait(b, lambda d: d.find_element(By.CSS_SELECTOR, "#detail-form input[name='name']").get_attribute("value")
             == "Renamed again in A", "tab B's panel redrawn with tab A's name")
        if shots:
            b.save_screenshot(os.path.join(shots, "serve-stale.png"))

        # Undo in A takes back A's last rename, not B's deletion.
        a.find_element(By.ID, "undo").click()
        wait(a, lambda d: "Undid" in text_of(d, "message") and "Renamed again in A" in text_of(d, "message"),
             "tab A's undo saying what it undid")
        wait(a, lambda d: d.find_element(By.CSS_SELECTOR, "#detail-form input[name='name']").get_attribute("value")
             == "Renamed in A", "tab A's panel after the undo")
        wait(b, lambda d: d.find_element(By.CSS_SELECTOR, "#detail-form input[name='name']").get_attribute("value")
             == "Renamed in A", "tab B's panel after tab A's undo")
        a.find_element(By.ID, "save").click()
        wait(a, lambda d: text_of(d, "message").startswith("Saved"), "the save")
        wait(b, lambda d: not d.find_element(By.ID, "edits").is_displayed(), "tab B told of the save")
    finally:
        a.quit()
        b.quit()
        code, err = served.stop()
    if code != 0:
        fail("tintpal serve ended with %d: %r" % (code, err))
    saved = tool_json(args.tool, "list", palette, "--format", "json")
    expected = [r["name"] for r in records[:5] + records[6:]]
    expected[9] = "Renamed in A"
    if [r["name"] for r in saved] != expected:
        fail("the file holds other names than the two tabs left: %s" %
             [(i, r["name"]) for i, r in enumerate(saved) if r["name"] != expected[i]][:5])


def changed_on_disk(args, folder, shots):
    """Another program writes the file while edits are pending: shown at
    once, with reload (after naming the edits), a copy and an overwrite."""
    palette = copy_palette(args, folder, "disk.pal")
    other = copy_palette(args, folder, "other.pal")
    records = tool_json(args.tool, "list", palette, "--format", "json")
    served = Served(args.tool, palette)
    driver = browser()

    def written_by_another_program():
        # Another record count: the size tells at once.
        with open(other, "rb") as source:
            data = source.read()
        with open(palette, "wb") as out:
            out.write(data[:-140])
    try:
        ready(driver, served.url)
        rename(driver, open_record(driver, 3), "Pending edit")
        wait(driver, lambda d: unsaved(d) == 1, "the edit")
        written_by_another_program()
        wait(driver, lambda d: "changed on disk" in text_of(d, "disk-changed") and "1 unsaved edit" in text_of(d, "disk-changed"),
             "the file changed on disk")
        if shots:
            driver.save_screenshot(os.path.join(shots, "serve-disk-changed.png"))
        # Reload names what it drops; kept, nothing changes.
        driver.find_element(By.ID, "disk-reload").click()
        wait(driver, lambda d: "Pending edit" in text_of(d, "message"), "the reload naming the edit it drops")
        driver.find_element(By.XPATH, "//*[@id='message-actions']/button[text()='Keep them']").click()
        # A copy beside it holds the page's records.
        driver.find_element(By.ID, "disk-copy").click()
        copy_name = driver.find_element(By.ID, "disk-copy-name")
        copy_name.send_keys(Keys.CONTROL, "a")
        copy_name.send_keys("disk copy.pal", Keys.ENTER)
        wait(driver, lambda d: "disk copy.pal" in text_of(d, "message"), "the copy saved")
        copy = tool_json(args.tool, "list", os.path.join(folder, "disk copy.pal"), "--format", "json")
        if copy[3]["name"] != "Pending edit" or len(copy) != len(records):
            fail("the copy holds %d records, record 3 %r" % (len(copy), copy[3]["name"]))
        # Overwrite, after its confirmation.
        driver.find_element(By.ID, "disk-overwrite").click()
        wait(driver, lambda d: "is lost" in text_of(d, "message"), "the overwrite's confirmation")
        driver.find_element(By.XPATH, "//*[@id='message-actions']/button[text()='Overwrite']").click()
        wait(driver, lambda d: text_of(d, "message").startswith("Saved") and not text_of(d, "disk-changed"),
             "the overwrite")
        if tool_json(args.tool, "list", palette, "--format", "json")[3]["name"] != "Pending edit":
            fail("the overwrite did not write the page's records")
        # Reload: the open record and its mark drawn from the file as it is.
        rename(driver, driver.find_element(By.CSS_SELECTOR, "#detail-form input[name='name']"), "Dropped edit")
        wait(driver, lambda d: unsaved(d) == 1, "the edit to drop")
        written_by_another_program()
        wait(driver, lambda d: text_of(d, "disk-changed"), "the file changed on disk again")
        driver.find_element(By.ID, "disk-reload").click()
        wait(driver, lambda d: "Dropped edit" in text_of(d, "message"), "the reload's confirmation")
        driver.find_element(By.XPATH, "//*[@id='message-actions']/button[text()='Reload and drop them']").click()
        wait(driver, lambda d: text_of(d, "message").startswith("Reloaded"), "the reload")
        name = driver.find_element(By.CSS_SELECTOR, "#detail-form input[name='name']").get_attribute("value")
        if name != records[3]["name"] or driver.find_element(By.ID, "detail-edited").is_displayed():
            fail("after the reload the panel shows %r%s" % (
                name, " marked as an unsaved edit" if driver.find_element(By.ID, "detail-edited").is_displayed() else ""))
    finally:
        driver.quit()
        code, err = served.stop()
    if code != 0:
        fail("tintpal serve ended with %d: %r" % (code, err))


def stop_and_journal(args, folder, shots):
    """Ctrl+C while an edit is pending: the page says the server stopped and
    what the journal keeps. After kill -9 the next server's page offers the
    journal's edits and restores them."""
    palette = copy_palette(args, folder, "journal.pal")
    records = tool_json(args.tool, "list", palette, "--format", "json")
    served = Served(args.tool, palette)
    driver = browser()
    try:
        ready(driver, served.url)
        rename(driver, open_record(driver, 2), "Kept by the journal")
        wait(driver, lambda d: unsaved(d) == 1, "the edit")
        code, err = served.stop()
        wait(driver, lambda d: "The server has stopped" in text_of(d, "stopped"), "the stop")
        said = text_of(driver, "stopped")
        if "1 unsaved edit stays in the journal" not in said or "Kept by the journal" not in said:
            fail("the stop reads %r" % said)
        if "Failed to fetch" in driver.find_element(By.TAG_NAME, "body").text:
            fail("the page says 'Failed to fetch'")
        if shots:
            driver.save_screenshot(os.path.join(shots, "serve-stopped.png"))

        # The next server offers the edit; after kill -9 too.
        served = Served(args.tool, palette)
        ready(driver, served.url)
        rename(driver, open_record(driver, 4), "Second edit")
        wait(driver, lambda d: unsaved(d) == 0 and "before editing" in text_of(d, "error-name"),
             "the edit refused while the journal waits")
        wait(driver, lambda d: "1 edit of a session that stopped" in text_of(d, "journal-offer"), "the journal's offer")
        served.process.kill()
        served.process.wait()
        served = Served(args.tool, palette)
        ready(driver, served.url)
        wait(driver, lambda d: "1 edit of a session that stopped" in text_of(d, "journal-offer"),
             "the journal's offer after kill -9")
        if shots:
            driver.save_screenshot(os.path.join(shots, "serve-journal.png"))
        driver.find_element(By.ID, "journal-restore").click()
        wait(driver, lambda d: text_of(d, "message").startswith("Restored") and unsaved(d) == 1, "the restore")
        wait(driver, lambda d: d.execute_script(
            "const t = document.querySelector(\".tile[data-index='2']\"); return t && t.classList.contains('edited')"
            " && t.textContent.includes('Kept by the journal')"), "record 2 restored, marked unsaved")
        driver.find_element(By.ID, "save").click()
        wait(driver, lambda d: text_of(d, "message").startswith("Saved"), "the save")
        saved = tool_json(args.tool, "list", palette, "--format", "json")
        if saved[2]["name"] != "Kept by the journal" or saved[4]["name"] != records[4]["name"]:
            fail("the file holds %r and %r" % (saved[2]["name"], saved[4]["name"]))

        # A journal that no longer fits the file is offered as a copy.
        rename(driver, open_record(driver, 6), "Only in the copy")
        wait(driver, lambda d: unsaved(d) == 1, "the edit")
        served.process.kill()
        served.process.wait()
        shutil.copy(copy_palette(args, folder, "replacement.pal"), palette)
        served = Served(args.tool, palette)
        ready(driver, served.url)
        wait(driver, lambda d: "has changed since" in text_of(d, "journal-offer") and
             d.find_element(By.ID, "journal-copy").is_displayed() and
             not d.find_element(By.ID, "journal-restore").is_displayed(), "the journal offered as a copy")
        driver.find_element(By.ID, "journal-copy").click()
        wait(driver, lambda d: "saved as" in text_of(d, "message"), "the journal's copy")
        copy = text_of(driver, "message").split("saved as ", 1)[1].rstrip(".")
        if tool_json(args.tool, "list", copy, "--format", "json")[6]["name"] != "Only in the copy":
            fail("the journal's copy %s does not hold the edit" % copy)
        if tool_json(args.tool, "list", palette, "--format", "json")[6]["name"] != records[6]["name"]:
            fail("the journal was applied to a file it does not fit")
    finally:
        driver.quit()
        code, err = served.stop()
    if code != 0:
        fail("tintpal serve ended with %d: %r" % (code, err))


def downloaded(folder, name):
    """The bytes of the file that the browser saved as `name`, once whole."""
    path = os.path.join(folder, name)
    deadline = time.time() + WAIT
    while time.time() < deadline:
        if os.path.exists(path) and not os.path.exists(path + ".crdownload"):
            with open(path, "rb") as done:
                return done.read()
        time.sleep(0.1)
    fail("no download %r: the folder holds %s" % (name, os.listdir(folder)))


def downloads(args, folder, shots):
    """What is downloaded is what the page shows: the combination, the
    search and the selection, under the palette's UTF-8 name; the ICC
    profile of several combinations is refused in the page's words."""
    palette = copy_palette(args, folder, "Crème palette.pal")
    records = tool_json(args.tool, "list", palette, "--format", "json")
    saved = os.path.join(folder, "downloads")
    os.mkdir(saved)
    served = Served(args.tool, palette)
    driver = browser(saved)
    try:
        ready(driver, served.url)
        combination = (125, 3, 2, 4, 1, 1)
        driver.find_element(By.CSS_SELECTOR, "#combinations li[data-key='%s']" % " / ".join(map(str, combination))).click()
        driver.find_element(By.ID, "search").send_keys("GOLD")
        wanted = [r["name"] for r in records if "gold" in r["name"].lower() and
                  tuple(r[k] for k in ("printer", "substrate", "resolution", "ink", "paper", "mode")) == combination]
        wait(driver, lambda d: group_counts(d) == [len(wanted)], "the %d records of the search" % len(wanted))
        driver.find_element(By.CSS_SELECTOR, "#download-format option[value='csv']").click()
        driver.find_element(By.ID, "download").click()
        lines = downloaded(saved, "Crème palette.csv").decode("cp1252").splitlines()[1:]
        names = [line.split(",")[10] for line in lines]
        if names != wanted:
            fail("the CSV download holds %s, not %s" % (names, wanted))
        # The selection only.
        settled(driver)
        # Each click draws the tiles anew: each is found again.
        first_two = shown(driver)[:2]
        chosen = [records[i]["name"] for i in first_two]
        for index in first_two:
            tile = driver.find_element(By.CSS_SELECTOR, ".tile[data-index='%d']" % index)
            ActionChains(driver).key_down(Keys.CONTROL).click(tile).key_up(Keys.CONTROL).perform()
        wait(driver, lambda d: len(d.find_elements(By.CSS_SELECTOR, ".tile.selected")) == 2, "two tiles selected")
        driver.find_element(By.ID, "download-selection").click()
        driver.find_element(By.CSS_SELECTOR, "#download-format option[value='gpl']").click()
        driver.find_element(By.ID, "download").click()
        gpl = downloaded(saved, "Crème palette.gpl").decode("utf-8")
        if [n for n in wanted if n in gpl] != chosen:
            fail("the GPL download of %s holds %s" % (chosen, [n for n in wanted if n in gpl]))
        # An ICC profile of every combination is refused, in the page's words.
        driver.find_element(By.ID, "download-selection").click()
        driver.find_element(By.ID, "search").send_keys(Keys.CONTROL, "a", Keys.DELETE)
        driver.find_element(By.CSS_SELECTOR, "#combinations li[data-key='']").click()
        wait(driver, lambda d: sum(group_counts(d)) == len(records), "every record")
        if driver.find_elements(By.CSS_SELECTOR, "#download-format option[value='icc']"):
            driver.find_element(By.CSS_SELECTOR, "#download-format option[value='icc']").click()
            driver.find_element(By.ID, "download").click()
            wait(driver, lambda d: "Choose one under “Settings combinations”" in text_of(d, "message"),
                 "the ICC refusal in the page's words")
            if shots:
                driver.save_screenshot(os.path.join(shots, "serve-download-refused.png"))
        # The search ignores case beyond ASCII.
        rename(driver, open_record(driver, 0), "Crème Brûlée")
        wait(driver, lambda d: unsaved(d) == 1, "the rename")
        driver.find_element(By.ID, "search").send_keys("CRÈME BRÛLÉE")
        wait(driver, lambda d: group_counts(d) == [1] and shown(d) == [0], "'CRÈME BRÛLÉE' finding 'Crème Brûlée'")
    finally:
        driver.quit()
        code, err = served.stop()
    if code != 0:
        fail("tintpal serve ended with %d: %r" % (code, err))


def listening_elsewhere(args, folder):
    """--listen ADDRESS serves there, with a warning."""
    palette = os.path.join(folder, "sample.pal")
    served = Served(args.tool, palette, ["--listen", "127.0.0.2"], "127.0.0.2")
    try:
        page, token = served.url.split("#token=")
        request = urllib.request.Request(page + "api/palette", headers={"X-Tintpal-Token": token})
        with urllib.request.urlopen(request, timeout=WAIT) as answer:
            if answer.status != 200:
                fail("the palette at 127.0.0.2 answered %d" % answer.status)
    finally:
        code, err = served.stop()
    if code != 0 or "warning: listening on 127.0.0.2" not in err:
        fail("tintpal serve --listen ended with %d: %r" % (code, err))


def large_palette(args, folder):
    csv = os.path.join(folder, "large.csv")
    with open(csv, "w") as out:
        out.write("PRINTER,SUBSTRATE,RESOLUTION,INKTYPE,PAPERTYPE,MODE,TYPE,Reserved1,Reserved2,Reserved3,NAME,"
                  "SEQUENCE,RED,GREEN,BLUE,ColorModel,Output1,Output2,Output3,Output4,Output5,Output6,Output7,"
                  "Output8\n")
        for i in range(100000):
            out.write("125,%d,2,1,0,1,2,0,0,0,Colour %06d,%d,%d,%d,%d,4,1,2,3,4,0,0,0,0\n" %
                      (i % 4, i, i + 1, i % 256, i // 256 % 256, i // 65536, ))
    palette = os.path.join(folder, "large.pal")
    subprocess.run([args.tool, "import", csv, palette, "--layout", "current"], check=True, capture_output=True)
    served = Served(args.tool, palette)
    driver = browser()
    try:
        driver.get(served.url)
        wait(driver, lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true",
             "the palette of 100,000 records")
        if sum(group_counts(driver)) != 100000:
            fail("the groups count %s" % group_counts(driver))
        # The tiles are read once per look: the grid redraws them as records arrive.
        first = wait(driver, lambda d: shown(d), "the first tiles")
        if len(first) > 2000:
            fail("%d tiles are drawn at once: the grid draws more than the screen" % len(first))
        driver.execute_script("const g = document.getElementById('grid'); g.scrollTop = g.scrollHeight * 0.6;")
        def further_down(d):
            tiles = shown(d)
            return tiles and not d.execute_script("return state.pending.size") and min(tiles) > max(first)
        wait(driver, further_down, "tiles further down")
    finally:
        driver.quit()
        code, err = served.stop()
    if code != 0 or err:
        fail("tintpal serve ended with %d: %s" % (code, err))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("sample")
    parser.add_argument("--screenshots")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        sample_palette(args, folder, args.screenshots)
        print("sample palette: tiles, filter, search, colour, edit and save pass")
        everyday_use(args, folder, args.screenshots)
        print("keyboard, Ctrl+Z, CSV warning, counts under a search, sticky header, marks after a save pass")
        two_tabs(args, folder, args.screenshots)
        print("two tabs: edits by id, a stale edit refused and redrawn, undo per tab pass")
        changed_on_disk(args, folder, args.screenshots)
        print("the file changed on disk: shown, reload, copy and overwrite pass")
        stop_and_journal(args, folder, args.screenshots)
        print("the stop shown; the journal offered and restored after kill -9 pass")
        downloads(args, folder, args.screenshots)
        print("downloads: the combination, search and selection shown, the UTF-8 name, the ICC refusal pass")
        listening_elsewhere(args, folder)
        print("--listen 127.0.0.2: served there, with a warning")
        large_palette(args, folder)
        print("100,000 records: first tiles shown, scrolling loads more")


if __name__ == "__main__":
    try:
        main()
    except AssertionError as error:
        print("serve_page_test: " + str(error), file=sys.stderr)
        sys.exit(1)
