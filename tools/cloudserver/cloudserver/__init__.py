"""The local test server of the Mindorra cloud protocol."""
