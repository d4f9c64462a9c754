#!/usr/bin/python3
"""The Verify panel of `tintpal serve` in headless Chromium.

The simulated printer's .ti3 of the sample palette (its recipes seeded from
the printer's profile) is chosen in the panel's file field, or dropped on
it: each measured tile shows its ΔE00 as `verify` gives it, the summary and
the a*b* plane show. Without a profile on the command line, the panel says
how to start the server with one; with it, Correct makes the corrections as
unsaved edits, which one button undoes.
With --screenshots DIR, it leaves the panel there.

usage: serve_verify_page_test.py TINTPAL SIMULATED_PRINTER SAMPLE_CSV PROFILE [--screenshots DIR]
"""
import argparse
import base64
import json
import os
import subprocess
import sys
import tempfile

from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from serve_page_test import Served, browser, fail, wait  # noqa: E402

# A drop as the browser makes it, of a file with these bytes.
DROP = """
const [bytes, name] = [Uint8Array.from(atob(arguments[0]), (c) => c.charCodeAt(0)), arguments[1]];
const data = new DataTransfer();
data.items.add(new File([bytes], name));
document.getElementById('verify-drop').dispatchEvent(new DragEvent('drop', {dataTransfer: data, bubbles: true, cancelable: true}));
"""


def badges(driver):
    return {int(tile.get_attribute("data-id")): (badge.text, badge.get_attribute("class"))
            for tile in driver.find_elements(By.CSS_SELECTOR, "#grid .tile")
            for badge in tile.find_elements(By.CSS_SELECTOR, ".de-badge")}


def drop(driver, path):
    with open(path, "rb") as f:
        driver.execute_script(DROP, base64.b64encode(f.read()).decode(), os.path.basename(path))


def verify_panel(args, folder, with_profile, shots):
    palette = os.path.join(folder, "with.pal" if with_profile else "without.pal")
    subprocess.run([args.printer, "seed", args.palette, palette], check=True)
    options = ["--profile", args.profile] if with_profile else []
    served = Served(args.tool, palette, options)
    driver = browser()
    try:
        driver.get(served.url)
        wait(driver, lambda d: d.find_element(By.TAG_NAME, "body").get_attribute("data-ready") == "true",
             "the palette")
        # Chosen in the file field, or dropped on the panel.
        if with_profile:
            drop(driver, args.measurements)
        else:
            driver.find_element(By.ID, "verify-file").send_keys(args.measurements)
        wait(driver, lambda d: len(badges(d)) > 0, "ΔE00 badges on the tiles")
        # The badges say what verify says of the same files.
        # verify's exit code says that some fail.
        verified = json.loads(subprocess.run([args.tool, "verify", palette, args.measurements, "--format", "json"],
                                             capture_output=True).stdout)
        worst = {}
        for c in verified["comparisons"]:
            worst.setdefault(c["index"], c)
        shown = badges(driver)
        for tile in driver.find_elements(By.CSS_SELECTOR, "#grid .tile"):
            index = int(tile.get_attribute("data-index"))
            if index not in worst:
                continue
            c = worst[index]
            badge = shown.get(int(tile.get_attribute("data-id")))
            if badge != ("%.2f" % c["delta_e"], "de-badge " + ("pass" if c["pass"] else "fail")):
                fail("record %d shows %r, verify says dE00 %.2f %s" % (index, badge, c["delta_e"], c["pass"]))
        summary = driver.find_element(By.ID, "verify-summary").text
        failures = verified["summary"]["failures"]
        if "%d fail" % failures not in summary:
            fail("the summary %r does not say %d fail" % (summary, failures))
        arrows = driver.find_elements(By.CSS_SELECTOR, "#verify-plane line.fail, #verify-plane line.pass")
        if len(arrows) != len(verified["comparisons"]):
            fail("%d arrows on the a*b* plane for %d comparisons" % (len(arrows), len(verified["comparisons"])))
        correct = driver.find_element(By.ID, "verify-correct")
        hint = driver.find_element(By.ID, "verify-no-profile")
        if not with_profile:
            if correct.is_displayed() or "--profile" not in hint.text:
                fail("without a profile the panel offers to correct, or does not say how to start with one")
            # The combination chosen and another tolerance: verified again as verify's options choose.
            driver.find_element(By.CSS_SELECTOR, "#combinations li[data-key='125 / 1 / 2 / 1 / 0 / 1']").click()
            tolerance = driver.find_element(By.ID, "verify-tolerance")
            tolerance.send_keys("6")
            tolerance.send_keys(Keys.TAB)
            chosen = json.loads(subprocess.run(
                [args.tool, "verify", palette, args.measurements, "--printer", "125", "--substrate", "1",
                 "--resolution", "2", "--ink", "1", "--paper", "0", "--mode", "1", "--tolerance", "6",
                 "--format", "json"], capture_output=True).stdout)
            expected = "%d fail%s at ΔE00 6.00" % (chosen["summary"]["failures"],
                                                  "s" if chosen["summary"]["failures"] == 1 else "")
            wait(driver, lambda d: expected in d.find_element(By.ID, "verify-summary").text,
                 "the summary of the combination chosen at dE00 6 (%s)" % expected)
            notes = len(driver.find_elements(By.CSS_SELECTOR, "#verify-notes li"))
            if chosen["warnings"] or notes != (1 if chosen["unmeasured"] else 0):
                fail("the combination chosen still has warnings: %r, %d lines" % (chosen["warnings"], notes))
            return
        if shots:
            driver.execute_script("document.getElementById('verify').scrollIntoView()")
            driver.save_screenshot(os.path.join(shots, "serve-verify.png"))
        correct.click()
        wait(driver, lambda d: len(d.find_elements(By.CSS_SELECTOR, "#verify-corrections li")) > 0,
             "the corrections")
        wait(driver, lambda d: "unsaved edits" in d.find_element(By.ID, "message-text").text.lower()
             or "corrected as unsaved edits" in d.find_element(By.ID, "message-text").text, "what was corrected")
        if not driver.find_elements(By.CSS_SELECTOR, "#grid .tile.edited"):
            fail("no tile shows an unsaved edit after the corrections")
        if shots:
            driver.save_screenshot(os.path.join(shots, "serve-verify-corrected.png"))
        # Taken back together, as they were made.
        driver.find_element(By.ID, "verify-undo").click()
        wait(driver, lambda d: d.find_element(By.ID, "message-text").text.startswith("Undid "), "the undo")
        text = driver.find_element(By.ID, "message-text").text
        count = text.split()[1]
        if text != "Undid %s of %s corrections." % (count, count) or int(count) == 0:
            fail("the corrections were not all undone: %r" % text)
        wait(driver, lambda d: d.find_elements(By.CSS_SELECTOR, "#grid .tile")
             and not d.find_elements(By.CSS_SELECTOR, "#grid .tile.edited"), "the tiles without unsaved edits")
    finally:
        driver.quit()
        served.stop()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("tool")
    parser.add_argument("printer")
    parser.add_argument("sample")
    parser.add_argument("profile")
    parser.add_argument("--screenshots")
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as folder:
        args.palette = os.path.join(folder, "sample.pal")
        subprocess.run([args.tool, "import", args.sample, args.palette, "--layout", "current"], check=True,
                       stdout=subprocess.DEVNULL)
        seeded = os.path.join(folder, "seeded.pal")
        subprocess.run([args.printer, "seed", args.palette, seeded], check=True)
        args.measurements = os.path.join(folder, "print.ti3")
        subprocess.run([args.printer, "print", seeded, args.measurements, "125", "1"], check=True)
        for with_profile in (False, True):
            verify_panel(args, folder, with_profile, args.screenshots)
    print("serve_verify_page_test: OK")


if __name__ == "__main__":
    main()
