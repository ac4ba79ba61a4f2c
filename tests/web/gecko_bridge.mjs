// Firefox for the page's tests, driven by puppeteer-core over WebDriver
// BiDi: reads one JSON command a line on standard input, answers one JSON
// line each. Commands: goto, eval (a function body and its arguments),
// keys (steps of page_support's key scripts), viewport, preload (a script
// run before the page's own in every page opened after it), aria (the
// elements that Firefox's accessibility tree gives a role and name, as
// each element's id or tag), quit.
import { createRequire } from 'node:module';
import { createInterface } from 'node:readline';

// puppeteer-core from the folder npm installed it in (VORLINE_NODE_MODULES).
const require = createRequire(`${process.env.VORLINE_NODE_MODULES}/`);
const puppeteer = require('puppeteer-core');

const [executablePath, width, height] = process.argv.slice(2);
const browser = await puppeteer.launch({
  browser: 'firefox', executablePath, headless: true,
  args: [`--width=${width}`, `--height=${height}`],
  defaultViewport: { width: Number(width), height: Number(height) },
});
const page = await browser.newPage();

const names = {
  Enter: 'Enter', Backspace: 'Backspace', Tab: 'Tab', Esc: 'Escape', Left: 'ArrowLeft',
  Right: 'ArrowRight', Up: 'ArrowUp', Down: 'ArrowDown', Home: 'Home', End: 'End',
  Ins: 'Insert', Del: 'Delete',
};

async function step([kind, what, times = 1]) {
  if (kind === 'type') return page.keyboard.type(what);
  if (kind === 'ctrl') {
    await page.keyboard.down('Control');
    await page.keyboard.press(what);
    return page.keyboard.up('Control');
  }
  const ctrl = what.startsWith('Ctrl-');
  const key = names[ctrl ? what.slice(5) : what];
  for (let i = 0; i < times; i++) {
    if (ctrl) await page.keyboard.down('Control');
    await page.keyboard.press(key);
    if (ctrl) await page.keyboard.up('Control');
  }
}

const commands = {
  async goto({ url }) { await page.goto(url); return null; },
  async eval({ body, args }) {
    // eslint-disable-next-line no-new-func
    return page.evaluate((source, values) => new Function(source)(...values), body, args);
  },
  async keys({ steps }) { for (const s of steps) await step(s); return null; },
  async viewport({ width, height }) { await page.setViewport({ width, height }); return null; },
  async preload({ source }) { await page.evaluateOnNewDocument(source); return null; },
  async aria({ role, name }) {
    const found = await page.$$(`::-p-aria([role="${role}"]${name === undefined ? '' : `[name="${name}"]`})`);
    return Promise.all(found.map((e) => e.evaluate((el) => el.id || el.localName)));
  },
  async quit() { await browser.close(); process.exit(0); },
};

for await (const line of createInterface({ input: process.stdin })) {
  const command = JSON.parse(line);
  try {
    process.stdout.write(JSON.stringify({ value: await commands[command.op](command) ?? null }) + '\n');
  } catch (error) {
    process.stdout.write(JSON.stringify({ error: String(error && error.stack || error) }) + '\n');
  }
}
