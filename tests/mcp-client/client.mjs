// Starts the notch tool server with the protocol's own client, lists its tools, runs a few
// calls and prints one JSON object with what came back, for the C++ test to check.
// Usage: node client.mjs <executable> <server arguments...> -- <call as JSON array>...
import { Client } from '@modelcontextprotocol/sdk/client/index.js';
import { StdioClientTransport } from '@modelcontextprotocol/sdk/client/stdio.js';

const argv = process.argv.slice(2);
const split = argv.indexOf('--');
const [command, ...serverArgs] = split < 0 ? argv : argv.slice(0, split);
const calls = split < 0 ? [] : argv.slice(split + 1).map((text) => JSON.parse(text));

const transport = new StdioClientTransport({ command, args: serverArgs, env: process.env, stderr: 'pipe' });
let serverStderr = '';
transport.stderr?.on('data', (chunk) => { serverStderr += chunk.toString(); });

const client = new Client({ name: 'ombrel-test-client', version: '1.0.0' });
const report = { calls: [] };
try {
  await client.connect(transport);
  report.serverVersion = client.getServerVersion();
  report.instructions = client.getInstructions();
  report.capabilities = client.getServerCapabilities();
  const listed = await client.listTools();
  report.tools = listed.tools;
  report.callMs = [];
  for (const args of calls) {
    const started = Date.now();
    report.calls.push(await client.callTool({ name: 'notch', arguments: { args } }));
    report.callMs.push(Date.now() - started);
  }
  await client.ping();
  report.pinged = true;
} catch (error) {
  report.error = String(error?.stack ?? error);
} finally {
  await client.close();
}
report.serverStderr = serverStderr;
process.stdout.write(JSON.stringify(report) + '\n');
process.exit(report.error ? 1 : 0);
