#!/usr/bin/python3
"""What a screen reader gets from a running Tesserine, read through AT-SPI as Orca reads it.

Run by tools/check-atspi.sh, which starts the session bus, Xvfb and the app on tutorial 03.
Each check prints "ok: ..." or "FAIL: ..."; the exit status is the number of failures.
Every wait is on a condition with a deadline, so a check that cannot pass ends in its time.
With --dump the accessible tree and the events of a keyboard walk are printed as well.
"""

import argparse
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import GLib  # noqa: E402

import pyatspi  # noqa: E402

# Roles a learner can act on: each must have a name.
INTERACTIVE = {
    pyatspi.ROLE_PUSH_BUTTON, pyatspi.ROLE_TOGGLE_BUTTON, pyatspi.ROLE_CHECK_BOX,
    pyatspi.ROLE_RADIO_BUTTON, pyatspi.ROLE_COMBO_BOX, pyatspi.ROLE_SLIDER,
    pyatspi.ROLE_SPIN_BUTTON, pyatspi.ROLE_LINK, pyatspi.ROLE_MENU_ITEM,
    pyatspi.ROLE_PAGE_TAB, pyatspi.ROLE_ENTRY, pyatspi.ROLE_LIST_ITEM,
}

failures = []
events = []


def ok(message):
    print("ok: " + message, flush=True)


def fail(message):
    print("FAIL: " + message, flush=True)
    failures.append(message)


def pump(seconds=0.0):
    """Runs the event loop for `seconds`, so that events reach `events`."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.02)


def wait_for(predicate, timeout):
    """The first true value of predicate() within `timeout` seconds, or None."""
    end = time.monotonic() + timeout
    while True:
        pump()
        try:
            value = predicate()
        except Exception:  # an object went away under us: ask again
            value = None
        if value:
            return value
        if time.monotonic() >= end:
            return None
        time.sleep(0.1)


def on_event(event):
    try:
        source = event.source
        name = source.name if source else ""
        role = source.getRoleName() if source else ""
        description = source.description if source else ""
    except Exception:
        name, role, description = "", "", ""
    events.append((time.monotonic(), event.type, role, name, event.detail1, description))


def children(accessible):
    try:
        count = accessible.childCount
    except Exception:
        return []
    found = []
    for i in range(count):
        try:
            child = accessible.getChildAtIndex(i)
        except Exception:
            child = None
        if child is not None:
            found.append(child)
    return found


def walk(accessible, depth=0, limit=60):
    """Every object under `accessible`, with its depth, in document order."""
    stack = [(accessible, depth)]
    while stack:
        node, level = stack.pop()
        yield node, level
        if level < limit:
            stack.extend((child, level + 1) for child in reversed(children(node)))


def app_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in children(desktop):
        try:
            if app.get_process_id() == pid:
                return app
        except Exception:
            continue
    return None


def text_of(accessible):
    try:
        text = accessible.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, text.characterCount)


def block_text(block):
    """A block's text through the Text interface of the text element inside it."""
    for child in children(block):
        text = text_of(child)
        if text is not None:
            return text
    return None


def states_of(accessible):
    return accessible.getState()


def find_all(root, role=None, name=None, predicate=None):
    found = []
    for node, _ in walk(root):
        try:
            if role is not None and node.getRole() != role:
                continue
            if name is not None and node.name != name:
                continue
            if predicate is not None and not predicate(node):
                continue
        except Exception:
            continue
        found.append(node)
    return found


def first_paragraph(markdown_path):
    """The document's first paragraph as plain text (the lessons mark only bold and links)."""
    with open(markdown_path, encoding="utf-8") as source:
        blocks = source.read().split("\n\n")
    for block in blocks:
        block = block.strip()
        if block and not block.startswith(("#", "!", "|", ">", "-", "1.")):
            return block.replace("**", "")
    return ""


def frame_box(card_panel):
    """The card's current-frame box."""
    return next(iter(find_all(card_panel, predicate=lambda n: n.name.startswith("当前："))), None)


def current_frame(card_panel):
    """The frame number the card's current-frame box reads: a number once the animation
    stands still, "播放中" while it plays."""
    box = frame_box(card_panel)
    if box is None:
        return None
    box.clearCache()
    shown = box.name.split("：", 1)[1].strip()
    return int(shown) if shown.isdigit() else shown


def check_document(app, markdown_path):
    expected = first_paragraph(markdown_path)
    paragraph = wait_for(lambda: next(iter(find_all(
        app, role=pyatspi.ROLE_PARAGRAPH,
        predicate=lambda n: (block_text(n) or "").startswith(expected[:12]))), None), 30)
    if paragraph is None:
        fail("no paragraph whose Text interface starts the lesson: " + expected[:12])
        return
    text = block_text(paragraph)
    if text.strip() == expected:
        ok("the first paragraph reads through the Text interface (%d characters)" % len(text))
    else:
        fail("the first paragraph reads %r, not %r" % (text, expected))
    headings = [(h.name, h.description) for h in find_all(app, role=pyatspi.ROLE_HEADING)]
    if ("一点透视立方体", "第 1 级标题") in headings and ("三个关键概念", "第 2 级标题") in headings:
        ok("%d headings with their levels, first %r" % (len(headings), headings[0]))
    else:
        fail("the headings read %r" % headings[:4])
    links = [(n.name, n.description) for n in find_all(app, role=pyatspi.ROLE_LINK)]
    if ("透视法", "https://zh.wikipedia.org/wiki/透视法") in links:
        ok("%d links with their addresses, first %r" % (len(links), links[0]))
    else:
        fail("the links read %r" % links[:4])


def gif_card(app):
    """The first GIF card's pane (the one holding the first 暂停 button)."""
    pause = wait_for(lambda: find_all(app, role=pyatspi.ROLE_PUSH_BUTTON, name="暂停"), 30)
    if not pause:
        return None, None
    button = pause[0]
    pane = button.parent
    while pane is not None and frame_box(pane) is None:
        pane = pane.parent
    return pane, button


def press(accessible):
    action = accessible.queryAction()
    for i in range(action.nActions):
        if action.getName(i) in ("press", "click", "Press"):
            return action.doAction(i)
    raise RuntimeError("%s has no press action" % accessible.name)


def check_pause(app):
    pane, pause = gif_card(app)
    if pane is None:
        fail("no GIF card with a 暂停 button and a current-frame box")
        return
    if not wait_for(lambda: current_frame(pane) == "播放中", 15):
        fail("the first GIF does not play on its own (its frame box reads %s)"
             % current_frame(pane))
        return
    # While it plays on its own nothing about it is said: no name changes.
    del events[:]
    pump(3)
    chatter = [e for e in events if e[1].startswith("object:property-change:accessible-name")]
    if chatter:
        fail("%d name changes in 3 s of a GIF playing on its own, first %r"
             % (len(chatter), chatter[0][2:4]))
    else:
        ok("a GIF playing on its own changes no name for 3 s")
    press(pause)
    # Once the press has taken effect the box reads a number, and it must stay over a
    # window longer than the GIF's frames last.
    stopped = wait_for(lambda: isinstance(current_frame(pane), int) and current_frame(pane), 5)
    if not stopped:
        fail("after 暂停 through AT-SPI the animation still plays")
        return
    pump(3)
    later = current_frame(pane)
    if stopped == later:
        ok("暂停 pressed through AT-SPI holds frame %d" % later)
    else:
        fail("after 暂停 through AT-SPI the frame went %s -> %s" % (stopped, later))
        return
    nxt = find_all(pane, role=pyatspi.ROLE_PUSH_BUTTON, name="下一帧")
    if not nxt:
        fail("the card has no 下一帧 button")
        return
    del events[:]
    press(nxt[0])
    moved = wait_for(lambda: current_frame(pane) != later and current_frame(pane), 5)
    pump(1)
    if moved == later + 1 and current_frame(pane) == later + 1:
        ok("下一帧 pressed through AT-SPI steps once, to frame %d" % moved)
    else:
        fail("下一帧 through AT-SPI went %s -> %s" % (later, current_frame(pane)))
    # The step is announced once: a notification appears with the frame reached.
    said = [e for e in events if e[1].startswith("object:state-changed:showing")
            and e[2] == "notification" and e[4] == 1]
    if len(said) == 1 and ("第 %d 帧" % (later + 1)) in said[0][3]:
        ok("the step is announced once: %r" % said[0][3])
    else:
        fail("the step raised %d announcements: %r" % (len(said), [e[3] for e in said]))


def check_sliders(app):
    sliders = find_all(app, role=pyatspi.ROLE_SLIDER)
    if not sliders:
        fail("no slider")
        return
    for slider in sliders:
        value = slider.queryValue()
        low, high, now = value.minimumValue, value.maximumValue, value.currentValue
        if not (low < high and low <= now <= high):
            fail("slider %r reports min %s, current %s, max %s" % (slider.name, low, now, high))
            return
    ok("%d sliders report their values (first: %s .. %s, at %s)" % (
        len(sliders), sliders[0].queryValue().minimumValue,
        sliders[0].queryValue().maximumValue, sliders[0].queryValue().currentValue))
    # A screen reader's increase moves the range's start, as the arrow key does.
    start = sliders[0]
    before = start.queryValue().currentValue
    action = start.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    if "Increase" not in names:
        fail("the range's start slider has no Increase action (%s)" % names)
        return
    action.doAction(names.index("Increase"))
    moved = wait_for(lambda: start.queryValue().currentValue != before
                     and start.queryValue().currentValue, 5)
    pane = start.parent
    box = next(iter(find_all(pane, predicate=lambda n: n.name.startswith("范围："))), None)
    if moved == before + 1 and box is not None and box.name.startswith("范围：%d~" % moved):
        ok("Increase moves the range's start to %d and the card reads %r" % (moved, box.name))
    else:
        fail("Increase on the range's start: %s -> %s, the card reads %r"
             % (before, moved, box.name if box else None))


def check_names(app):
    unnamed = []
    count = 0
    for node, _ in walk(app):
        try:
            role = node.getRole()
            focusable = states_of(node).contains(pyatspi.STATE_FOCUSABLE)
            if role not in INTERACTIVE and not focusable:
                continue
            count += 1
            if not node.name.strip():
                unnamed.append("%s under %s %r" % (node.getRoleName(), node.parent.getRoleName(),
                                                    node.parent.name))
        except Exception:
            continue
    if unnamed:
        fail("%d of %d interactive elements have no name: %s" % (
            len(unnamed), count, "; ".join(unnamed[:10])))
    else:
        ok("all %d interactive elements have a name" % count)


def showing(node):
    try:
        return node.getState().contains(pyatspi.STATE_SHOWING)
    except Exception:
        return False


def check_noise(app):
    """Nothing a screen reader would stop on for no reason: no label without a name, no
    unnamed dialog, no button box read as page tabs. (Qt 6.4 marks every label focusable
    whatever the item says; those are counted, not failed.) Only what is showing counts:
    Qt 6.4 also lists hidden items, which a screen reader passes over."""
    faults = []
    focusable = 0
    for node, _ in walk(app):
        try:
            if not showing(node):
                continue
            role = node.getRole()
            if role == pyatspi.ROLE_LABEL:
                if node.getState().contains(pyatspi.STATE_FOCUSABLE):
                    focusable += 1
                if not node.name.strip():
                    box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                    faults.append("label without a name under %s %r at %d,%d %dx%d"
                                  % (node.parent.getRoleName(), node.parent.name,
                                     box.x, box.y, box.width, box.height))
            elif role == pyatspi.ROLE_DIALOG and showing(node) and not node.name.strip():
                faults.append("dialog without a name")
            elif role == pyatspi.ROLE_PAGE_TAB_LIST:
                faults.append("page tab list %r under %s" % (node.name, node.parent.getRoleName()))
        except Exception:
            continue
    if faults:
        fail("%d noisy elements: %s" % (len(faults), "; ".join(faults[:8])))
    else:
        ok("no unnamed label, unnamed dialog or stray page tab list (%d labels say they"
           " are focusable)" % focusable)


def dialog_named(app, name):
    return next(iter(find_all(app, role=pyatspi.ROLE_DIALOG, name=name,
                              predicate=showing)), None)


def check_title_bar(app):
    """The title bar's 关于 opens the About dialog, its CLOSE closes it; 教程列表 opens the
    drawer on the current tutorial's row, whose rows open tutorials when pressed."""
    about = find_all(app, role=pyatspi.ROLE_PUSH_BUTTON, name="关于", predicate=showing)
    if not about:
        fail("no 关于 button on the page")
        return
    press(about[-1])
    dialog = wait_for(lambda: dialog_named(app, "关于 Tesserine"), 10)
    if dialog is None:
        fail("关于 pressed through AT-SPI opens no dialog named 关于 Tesserine")
        return
    check_noise(dialog)
    close = find_all(dialog, role=pyatspi.ROLE_PUSH_BUTTON, name="CLOSE")
    press(close[0])
    if wait_for(lambda: dialog_named(app, "关于 Tesserine") is None, 10):
        ok("关于 and CLOSE pressed through AT-SPI open and close the About dialog")
    else:
        fail("CLOSE pressed through AT-SPI leaves the About dialog open")
        return

    menu = find_all(app, role=pyatspi.ROLE_PUSH_BUTTON, name="教程列表", predicate=showing)
    press(menu[-1])
    drawer = wait_for(lambda: dialog_named(app, "教程列表"), 10)
    if drawer is None:
        fail("教程列表 pressed through AT-SPI opens no dialog named 教程列表")
        return
    focused = wait_for(lambda: next(iter(find_all(
        drawer, role=pyatspi.ROLE_LIST_ITEM,
        predicate=lambda n: n.getState().contains(pyatspi.STATE_FOCUSED))), None), 10)
    if focused is None or not focused.name.startswith("3. "):
        fail("the drawer opens with the focus on %r, not the current row"
             % (focused.name if focused else None))
        return
    ok("the drawer opens named 教程列表, with the focus on its current row %r" % focused.name)
    check_noise(drawer)
    rows = find_all(drawer, role=pyatspi.ROLE_LIST_ITEM, predicate=lambda n: n.name.startswith("4. "))
    press(rows[0])
    page = wait_for(lambda: next(iter(find_all(
        app, role=pyatspi.ROLE_PAGE_TAB, name=rows[0].name.split(". ", 1)[1],
        predicate=showing)), None), 15)
    if page is not None:
        ok("a drawer row pressed through AT-SPI opens its tutorial %r" % page.name)
    else:
        fail("the drawer's row %r pressed through AT-SPI opens nothing" % rows[0].name)
        return
    home = wait_for(lambda: find_all(page, role=pyatspi.ROLE_PUSH_BUTTON, name="首页"), 10)
    press(home[0])
    if wait_for(lambda: next(iter(find_all(app, role=pyatspi.ROLE_PAGE_TAB, name="首页",
                                           predicate=showing)), None)
                and not find_all(app, role=pyatspi.ROLE_PAGE_TAB, predicate=lambda n:
                                 n.name != "首页" and showing(n)), 15):
        ok("首页 pressed through AT-SPI goes back home")
    else:
        fail("首页 pressed through AT-SPI does not go home")


def key(name):
    subprocess.run(["xdotool", "key", name], timeout=30, check=True)


def focus_window(app):
    window = subprocess.run(["xdotool", "search", "--sync", "--pid", str(app.get_process_id())],
                            capture_output=True, text=True, timeout=30).stdout.split()[-1]
    subprocess.run(["xdotool", "windowfocus", "--sync", window], timeout=30, check=False)


def focused(node):
    try:
        return node.getState().contains(pyatspi.STATE_FOCUSED)
    except Exception:
        return False


def study_readout(dialog):
    """The study view's frame readout, "帧号 N / total", as (N, total)."""
    label = next(iter(find_all(dialog, predicate=lambda n: n.name.startswith("帧号 "))), None)
    if label is None:
        return None
    label.clearCache()
    shown = label.name[len("帧号 "):].split("/")
    try:
        return int(shown[0]), int(shown[1])
    except (ValueError, IndexError):
        return None


def check_study_view(app):
    """The first card's study view by keyboard, as a screen-reader user opens it: Enter on
    the focused card opens a dialog named 研习视图 whose buttons are named and pressable; →
    steps its frame readout; a frame number the GIF does not have is refused aloud; 关闭
    pressed through AT-SPI closes it and gives the focus back to the card."""
    pane, _ = gif_card(app)
    if pane is None:
        fail("no GIF card to open in the study view")
        return
    focus_window(app)
    pane.queryComponent().grabFocus()
    if not wait_for(lambda: focused(pane), 10):
        fail("the GIF card does not take the focus through AT-SPI")
        return
    key("Return")
    dialog = wait_for(lambda: dialog_named(app, "研习视图"), 15)
    if dialog is None:
        fail("Enter on the focused card opens no dialog named 研习视图")
        return
    buttons = find_all(dialog, role=pyatspi.ROLE_PUSH_BUTTON, predicate=showing)
    unnamed = [b for b in buttons if not b.name.strip()]
    pressless = []
    for button in buttons:
        try:
            action = button.queryAction()
            names = [action.getName(i) for i in range(action.nActions)]
        except NotImplementedError:
            names = []
        if not set(names) & {"press", "click", "Press"}:
            pressless.append(button.name)
    if buttons and not unnamed and not pressless:
        ok("the study view opens by Enter, named 研习视图, with %d named, pressable buttons"
           " (%s)" % (len(buttons), ", ".join(b.name for b in buttons)))
    else:
        fail("the study view's buttons: %d, unnamed %d, without a press action %r"
             % (len(buttons), len(unnamed), pressless))
    check_noise(dialog)

    start = wait_for(lambda: study_readout(dialog), 10)
    if start is None:
        fail("the study view has no frame readout named 帧号 N / total")
        return
    del events[:]
    key("Right")
    stepped = wait_for(lambda: study_readout(dialog) != start and study_readout(dialog), 5)
    expected = start[0] % start[1] + 1
    if stepped and stepped[0] == expected:
        ok("→ in the study view steps its readout %d -> %d" % (start[0], stepped[0]))
    else:
        fail("→ in the study view went %s -> %s" % (start, stepped))

    missing = start[1] + 1
    del events[:]
    for digit in str(missing):
        key(digit)
    key("Return")
    refusal = "没有第 %d 帧" % missing
    said = wait_for(lambda: [e for e in events if refusal in (spoken(e) or "")], 5)
    if said:
        ok("a frame number the GIF lacks is announced: %s" % spoken(said[0]))
    else:
        fail("typing %d and Enter announces nothing with %r; heard %r"
             % (missing, refusal, [spoken(e) for e in events if spoken(e)]))
    key("Escape")

    close = find_all(dialog, role=pyatspi.ROLE_PUSH_BUTTON, name="关闭", predicate=showing)
    if not close:
        fail("the study view has no 关闭 button")
        return
    press(close[0])
    if not wait_for(lambda: dialog_named(app, "研习视图") is None, 10):
        fail("关闭 pressed through AT-SPI leaves the study view open")
        return
    if wait_for(lambda: focused(pane), 10):
        ok("关闭 pressed through AT-SPI closes the study view and gives the focus back to the card")
    else:
        fail("after the study view closed the focus is not on the card")


def spoken(event):
    """What a screen reader says for one recorded event, or None."""
    _, kind, role, name, detail, description = event
    if kind.startswith("object:state-changed:focused") and detail == 1:
        return "focus: %s %r" % (role, name) + (" (%s)" % description if description else "")
    if kind.startswith("object:state-changed:showing") and role == "notification" and detail == 1:
        return "announcement: %r" % name
    if kind.startswith("object:announcement"):
        return "announcement: %r" % name
    return None


def keyboard_walk(app, tabs, steps):
    """Tabs through the page from its start to the first GIF card and steps it: what the
    focus events and announcements say, in order."""
    focus_window(app)
    pump(1)
    print("keyboard walk:")
    del events[:]
    for _ in range(tabs):
        subprocess.run(["xdotool", "key", "Tab"], timeout=30, check=True)
        focused = wait_for(lambda: [spoken(e) for e in events if spoken(e)], 5)
        for line in focused or []:
            print("  Tab -> " + line)
        del events[:]
        if focused and "动画：" in focused[-1]:
            break
    for _ in range(steps):
        subprocess.run(["xdotool", "key", "Right"], timeout=30, check=True)
        said = wait_for(lambda: [spoken(e) for e in events if spoken(e)], 5)
        for line in said or []:
            print("  Right -> " + line)
        del events[:]


def dump(app):
    for node, level in walk(app):
        try:
            line = "  " * level + "%s %r" % (node.getRoleName(), node.name)
            text = text_of(node)
            if text is not None and text != node.name:
                line += " text=%r" % text[:60]
            description = node.description
            if description:
                line += " description=%r" % description
            print(line)
        except Exception:
            continue


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--pid", type=int, required=True)
    parser.add_argument("--markdown", required=True, help="the tutorial's t.md")
    parser.add_argument("--dump", action="store_true")
    parser.add_argument("--walk", action="store_true",
                        help="print what Tab to the first GIF card and two steps say")
    args = parser.parse_args()

    pyatspi.Registry.registerEventListener(
        on_event, "object:property-change:accessible-name", "object:state-changed:focused",
        "object:state-changed:showing", "object:announcement")
    app = wait_for(lambda: app_of(args.pid), 60)
    if app is None:
        fail("the app never appeared on the accessibility bus")
        return 1

    if args.walk:
        wait_for(lambda: find_all(app, role=pyatspi.ROLE_PUSH_BUTTON, name="暂停"), 30)
        keyboard_walk(app, tabs=20, steps=2)
        return 0
    check_document(app, args.markdown)
    check_pause(app)
    check_sliders(app)
    check_names(app)
    check_noise(app)
    if args.dump:
        dump(app)
    check_study_view(app)
    check_title_bar(app)
    if args.dump:
        dump(app)
    print("%d failures" % len(failures))
    return min(len(failures), 100)


if __name__ == "__main__":
    sys.exit(main())
