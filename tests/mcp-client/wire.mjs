// Drives `ombrel mcp` with the protocol's own client while lines no client library would write
// go to the same server beside it: an unknown protocol version, lines that are no JSON or no
// UTF-8, a batch, the client's own responses, a line over 10 MiB, and words too long for an
// argument list. Prints one JSON object with what came back, for the C++ test to check.
// Usage: node wire.mjs <executable> <server arguments...>
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { serializeMessage } from '@modelcontextprotocol/sdk/shared/stdio.js';
import { JSONRPCMessageSchema, SUPPORTED_PROTOCOL_VERSIONS } from '@modelcontextprotocol/sdk/types.js';

const [command, ...serverArgs] = process.argv.slice(2);

// A transport on the server's pipes. The client's messages go out as the library writes them
// (its "initialize" asking for a version no revision has); the test's own lines go out beside
// them, and replies to the test's ids ("raw-…", null, or a batch) come back to the test, in
// order, never to the client.
class WireTransport {
  constructor(child, askedVersion) {
    this.child = child;
    this.askedVersion = askedVersion;
    this.pending = Buffer.alloc(0);
    this.replies = [];
    this.waiters = [];
  }

  async start() {
    this.child.stdout.on('data', (chunk) => this.take(chunk));
  }

  take(chunk) {
    this.pending = Buffer.concat([this.pending, chunk]);
    let end;
    while ((end = this.pending.indexOf('\n')) >= 0) {
      const line = this.pending.subarray(0, end).toString('utf8');
      this.pending = this.pending.subarray(end + 1);
      let message;
      try {
        message = JSON.parse(line);
      } catch {
        this.toTest({ unparsable: line });
        continue;
      }
      const id = Array.isArray(message) ? undefined : message.id;
      if (Array.isArray(message) || id === null || (typeof id === 'string' && id.startsWith('raw-'))) {
        this.toTest(message);
        continue;
      }
      this.onmessage?.(JSONRPCMessageSchema.parse(message));
    }
  }

  toTest(message) {
    const waiter = this.waiters.shift();
    if (waiter)
      waiter(message);
    else
      this.replies.push(message);
  }

  nextReply() {
    if (this.replies.length)
      return Promise.resolve(this.replies.shift());
    return new Promise((resolve) => this.waiters.push(resolve));
  }

  setProtocolVersion(version) {
    this.protocolVersion = version;
  }

  async send(message) {
    if (message.method === 'initialize')
      message = { ...message, params: { ...message.params, protocolVersion: this.askedVersion } };
    await this.write(serializeMessage(message));
  }

  async write(bytes) {
    if (!this.child.stdin.write(bytes))
      await once(this.child.stdin, 'drain');
  }

  async close() {
    this.child.stdin.end();
    this.onclose?.();
  }
}

const child = spawn(command, serverArgs, { env: process.env, stdio: ['pipe', 'pipe', 'pipe'] });
let serverStderr = '';
child.stderr.on('data', (chunk) => { serverStderr += chunk.toString(); });
const transport = new WireTransport(child, '1999-01-01');
const client = new Client({ name: 'ombrel-wire-test', version: '1.0.0' });
const clientErrors = [];
client.onerror = (error) => clientErrors.push(String(error));

// One line of the test's own, then a ping: what the line got comes before the ping's answer.
let pings = 0;
async function lineThenPing(bytes) {
  await transport.write(bytes);
  const ping = `raw-ping-${++pings}`;
  await transport.write(`{"jsonrpc":"2.0","id":"${ping}","method":"ping"}\n`);
  const replies = [];
  while (true) {
    const reply = await transport.nextReply();
    if (reply?.id === ping)
      return { replies, pong: reply };
    replies.push(reply);
  }
}

const text = (result) => result?.content?.[0]?.text;
const report = {};
try {
  await client.connect(transport);
  report.protocolVersion = transport.protocolVersion;
  report.supportedByClient = SUPPORTED_PROTOCOL_VERSIONS.includes(transport.protocolVersion);
  report.schema = (await client.listTools()).tools[0]?.inputSchema;

  const lines = {
    notJson: 'this is not json\n',
    notUtf8: Buffer.concat([
      Buffer.from('{"jsonrpc":"2.0","id":"raw-utf8","method":"tools/call","params":{"name":"notch","arguments":{"args":["todo","add","'),
      Buffer.from([0xc3, 0x28, 0xff]),
      Buffer.from('"]}}}\n'),
    ]),
    batch: '[{"jsonrpc":"2.0","id":"raw-b1","method":"ping"},{"jsonrpc":"2.0","method":"notifications/progress"},'
      + '{"jsonrpc":"2.0","id":"raw-b2","method":"nope"}]\n',
    response: '{"jsonrpc":"2.0","id":36,"result":{}}\n',
    errorResponse: '{"jsonrpc":"2.0","id":37,"error":{"code":-32601,"message":"Method not found"}}\n',
  };
  report.lines = {};
  for (const [name, bytes] of Object.entries(lines))
    report.lines[name] = await lineThenPing(bytes);

  // Over 10 MiB, written a MiB at a time: neither side holds it whole.
  await transport.write('{"jsonrpc":"2.0","id":"raw-long","method":"tools/call","params":{"name":"notch","arguments":{"args":["note","append","');
  const mebibyte = Buffer.alloc(1024 * 1024, 'x');
  for (let i = 0; i < 11; ++i)
    await transport.write(mebibyte);
  report.lines.long = await lineThenPing('"]}}}\n');

  // The client's own calls still work: words longer than an argument list takes, and the limit.
  const call = (args) => client.callTool({ name: 'notch', arguments: { args } });
  const longWord = 'é'.repeat(131072);
  const appended = await call(['note', 'append', longWord]);
  report.longWord = { isError: appended.isError, text: text(appended)?.slice(0, 200) };
  const note = await call(['note']);
  report.longWord.noteHasIt = text(note)?.includes(longWord) ?? false;
  const atLimit = await call(['note', 'set', 'y'.repeat(1000000)]);
  report.atLimit = { isError: atLimit.isError, text: text(atLimit)?.slice(0, 200) };
  const overLimit = await call(['note', 'set', 'z'.repeat(1000001)]);
  report.overLimit = { isError: overLimit.isError, text: text(overLimit) };
  const noWords = await call([]);
  report.noWords = { isError: noWords.isError, text: text(noWords)?.slice(0, 200) };

  await client.ping();
  report.pinged = true;
} catch (error) {
  report.error = String(error?.stack ?? error);
} finally {
  await client.close();
}
if (child.exitCode === null && child.signalCode === null)
  await once(child, 'exit');
report.exitCode = child.exitCode;
report.clientErrors = clientErrors;
report.serverStderr = serverStderr;
process.stdout.write(JSON.stringify(report) + '\n');
process.exit(report.error ? 1 : 0);
