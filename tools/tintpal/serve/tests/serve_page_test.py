#!/usr/bin/python3
"""The page of `tintpal serve` in headless Chromium, as a person uses it.

On the sample palette: the tiles, a filter, the search, a colour asked,
a record edited and saved (then read back with the tool), the edit left
unsaved at the stop offered by the next server and restored. On a palette of
100,000 records: the first tiles show and scrolling loads more.
With --screenshots DIR, it leaves the page, a filter, the match panel and
the record's form there.

usage: serve_page_test.py TINTPAL SAMPLE_CSV [--screenshots DIR]
"""
import argparse
import json
import os
import select
import signal
import subprocess
import sys
import tempfile
import urllib.error
import urllib.request

from selenium import webdriver
from selenium.common.exceptions import StaleElementReferenceException, TimeoutException
from selenium.webdriver.chrome.service import Service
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


def browser():
    options = webdriver.ChromeOptions()
    for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--window-size=1400,900",
                     "--disable-gpu"):
        options.add_argument(argument)
    options.binary_location = "/usr/bin/chromium"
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


def journal_offered(args, folder):
    """The edit left unsaved at the stop is offered by the next server, and restored."""
    palette = os.path.join(folder, "sample.pal")
    served = Served(args.tool, palette)
    driver = browser()
    try:
        driver.get(served.url)
        wait(driver, lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true",
             "the palette")
        wait(driver, lambda d: "left 1 unsaved edit" in d.find_element(By.ID, "message-text").text,
             "the offer of the journal")
        driver.find_element(By.XPATH, "//span[@id='message-actions']/button[text()='Restore them']").click()
        wait(driver, lambda d: d.find_element(By.ID, "edits").text == "1 unsaved edit", "the edit restored")
        wait(driver, lambda d: d.find_element(By.CSS_SELECTOR, ".tile[data-index='3']").text == "Left unsaved",
             "the restored name on its tile")
    finally:
        driver.quit()
        code, err = served.stop()
    if code != 0 or "are kept in %s.tintpal-journal" % palette not in err:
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
        wait(driver, lambda d: shown(d), "the first tiles")
        first = shown(driver)
        if len(first) > 2000:
            fail("%d tiles are drawn at once: the grid draws more than the screen" % len(first))
        driver.execute_script("const g = document.getElementById('grid'); g.scrollTop = g.scrollHeight * 0.6;")
        wait(driver, lambda d: shown(d) and not d.execute_script("return state.pending.size") and
             min(shown(d)) > max(first), "tiles further down")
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
        journal_offered(args, folder)
        print("the edit left unsaved: offered by the next server and restored")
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
